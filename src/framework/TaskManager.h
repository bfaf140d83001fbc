// The task system. It is never created in this edition: the scene only asks
// whether it exists before updating, pausing or resuming it.
#pragma once

class TaskManager {
public:
    static bool isTaskManagerInitialized();
    static TaskManager* getInstance();
    static void staticPause();
    static void statisResume();

    void updateTasks(float dt);
};
