// A joined room whose properties a test (or fuzz target) sets and reads:
// text and byte-array properties in maps, writes counted.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/PhotonHelpers.h"

namespace testsupport {

class FakeRoom : public PhotonRoom {
public:
    std::optional<std::string> getStringProperty(const std::string& key) const override {
        auto it = strings.find(key);
        if (it == strings.end()) return std::nullopt;
        return it->second;
    }
    std::vector<uint8_t> getBytesProperty(const std::string& key) const override {
        auto it = bytes.find(key);
        return it == bytes.end() ? std::vector<uint8_t>() : it->second;
    }
    void putBytesProperty(const std::string& key, const std::vector<uint8_t>& value) override {
        bytes[key] = value;
        ++writes;
    }
    std::map<std::string, std::string> strings;
    std::map<std::string, std::vector<uint8_t>> bytes;
    int writes = 0;
};

}  // namespace testsupport
