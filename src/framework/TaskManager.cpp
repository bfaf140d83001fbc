#include "framework/TaskManager.h"

bool TaskManager::isTaskManagerInitialized() { return false; }

TaskManager* TaskManager::getInstance() {
    static TaskManager instance;
    return &instance;
}

void TaskManager::staticPause() {}
void TaskManager::statisResume() {}
void TaskManager::updateTasks(float) {}
