// The task states stored under "abvv1", read back into five tasks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/UserDefault.h"
#include "framework/TaskManager.h"
#include "fuzz/FuzzSupport.h"

namespace {
class IdleTask : public Task {
public:
    IdleTask() : Task(2, "task", TASK_MULTI_ROUND) {}
    bool updateTask(float) override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store is pointed at a scratch folder before the first input writes to it.
    fuzz::useScratchWritableFolder();
    TaskManager::setTaskSource([] {
        std::vector<std::pair<std::unique_ptr<Task>, int>> tasks;
        // The five numbers are 0, 0, -1, 1, 2 for i = 0 to 4: one value shared by two tasks, one
        // negative, two used once.
        for (int i = 0; i < 5; ++i) tasks.emplace_back(std::make_unique<IdleTask>(), i % 3 == 2 ? -1 : i / 2);
        return tasks;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes inside the stored text. Storing comes before getInstance,
    // so a manager created there finds this input.
    engine::UserDefault::getInstance()->setStringForKey(TaskManager::STORE_KEY,
                                                        std::string(reinterpret_cast<const char*>(data), size));
    TaskManager* manager = TaskManager::getInstance();
    for (const auto& task : manager->getAllTasks()) task->getCurrentValueAchieved();
    manager->hasCompletedAllActiveTasks();
    // The manager goes with its input, so the next run does not start from this run's tasks.
    TaskManager::destroyInstance();
    return 0;
}
