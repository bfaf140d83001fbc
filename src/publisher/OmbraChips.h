// The limited-time event's chip exchange: which action the chip dialog
// offers, the exchange request and what a successful exchange does to the
// event record and the wardrobe.
#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <vector>

#include "publisher/PublisherForm.h"

class OmbraActivityData;

namespace ombrachips {

constexpr int BUTTON_EXCHANGE = 100;
constexpr int BUTTON_CLOSE = 101;
constexpr int BUTTON_TAKEN = 102;
constexpr int NO_BUTTON = 0;

// BUTTON_TAKEN once the reward was taken; BUTTON_EXCHANGE while enough chips
// are collected and the set was not exchanged; else NO_BUTTON.
int actionButton(const OmbraActivityData& activity);

// The exchange request's fields ("activeid", "exchangeneed" and the common
// ones, in the server's order); the event id is percent-encoded.
std::vector<FormField> exchangeFields(const OmbraActivityData& activity);

// A successful exchange: the exchanged and reward-taken flags, and the
// costume-reward mark that makes the wardrobe put the set on when it opens
// next; each set item, in ascending type, unlocked, uploaded as one
// decoration and reported as an item event; a coin and a gold bar when the
// event gives them; the chips left from "data" "count" when given.
void applyExchange(OmbraActivityData& activity, const rapidjson::Value* data);

// A picture file named by the server, kept only when it is a plain base name
// (letters, digits, '.', '_' and '-', not starting with '.'); else empty.
std::string plainPictureName(const std::string& name);

}  // namespace ombrachips
