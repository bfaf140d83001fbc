// The rotating task (mission) system: of all tasks, at most three are active
// at a time; finishing all three completes them together, counts them into
// the reward multiplier and brings in the next three of the lowest
// difficulty.
//
// The game defines no task (initTasks takes them from the task source, and
// none is set), and nothing creates the manager: the scene only asks whether
// it exists before updating, pausing or resuming it.
//
// Task states are stored under "abvv1" as "id=state" entries (state 3 with a
// third field, the progress) joined by ";", one per task in id order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum TaskState : int {
    TASKSTATE_NOT_COMPLETED = 0,
    TASKSTATE_COMPLETED = 1,
    ACTIVE_WAITING_FOR_OTHERS_TASKS = 2,
    TASKSTATE_ACTIVE = 3,
};

enum TaskTypeSingleOrMultiRound : int {
    TASK_SINGLE_ROUND = 0,
    TASK_MULTI_ROUND = 1,
};

class Task {
public:
    // A difficulty of -1 keeps the task out of the rotation.
    static constexpr int OUTSIDE_ROTATION = -1;

    Task(int amountNeeded, const std::string& textKey, TaskTypeSingleOrMultiRound type);
    virtual ~Task() = default;

    virtual void taskActivated_OVERRIDE_THIS() {}
    // Loads the texts; progress 0, state 0.
    virtual void init(int id, int difficulty);
    // The amount for a multi-round task, else 1.
    virtual int getMaxValueNeeded() const;
    virtual int getCurrentValueAchieved() const;
    // The per-frame check: true when the task is done.
    virtual bool updateTask(float dt) = 0;
    // Title = localised key, description = localised key + "_desc", each
    // with "%d" replaced by the amount needed.
    virtual void reloadTextsFromLocalization();

    // "(current/needed)" and true for tasks needing 2 or more; else empty, false.
    bool tryGetMultiTaskState(std::string& out) const;
    void setTaskState_DontSaveToDisk(TaskState state);
    void setActiveTaskInternalStatus_DontSaveToDisk(int progress) { mProgress = progress; }

    TaskState getTaskState() const { return mState; }
    const std::string& getIDstr() const { return mIdText; }
    int getTaskdifficulty() const { return mDifficulty; }
    int getID() const { return mId; }
    int getActiveTaskInternalStatus() const { return mProgress; }
    const std::string& getTaskID_forAnalytics() const { return mAnalyticsId; }
    const std::string& getTitle() const { return mTitle; }
    const std::string& getDescription() const { return mDescription; }

private:
    std::string mTitle;
    std::string mDescription;
    std::string mTextKey;
    TaskTypeSingleOrMultiRound mType;
    int mAmountNeeded;
    std::string mAnalyticsId;
    std::string mIdText;
    int mId = 0;
    int mDifficulty = OUTSIDE_ROTATION;
    TaskState mState = TASKSTATE_NOT_COMPLETED;
    int mProgress = 0;
};

class ITaskListener {
public:
    virtual ~ITaskListener() = default;
    virtual void taskCompleted(Task* task) = 0;
    virtual void allActiveTasksCompleted() = 0;
};

class TaskManager {
public:
    static constexpr const char* STORE_KEY = "abvv1";
    static constexpr size_t ACTIVE_TASKS = 3;

    // The tasks of a game with their difficulties, in id order.
    using TaskSource = std::function<std::vector<std::pair<std::unique_ptr<Task>, int>>()>;

    static bool isTaskManagerInitialized();
    // Creates the manager on first use: the tasks, their stored states, at
    // most three active.
    static TaskManager* getInstance();
    // Test support: drops the manager.
    static void destroyInstance();
    // Where initTasks takes the tasks from (none by default).
    static void setTaskSource(TaskSource source);
    // Saves the states when the manager exists.
    static void staticPause();
    // Does nothing.
    static void statisResume() {}

    virtual ~TaskManager();
    virtual void languageChanged();

    void setTaskListener(ITaskListener* listener) { mListener = listener; }
    ITaskListener* getTaskListener() const { return mListener; }
    // The active tasks, filling the list first.
    const std::vector<Task*>& getActiveTasks();
    const std::vector<std::unique_ptr<Task>>& getAllTasks() const { return mTasks; }
    int getCompletedCount() const { return mCompleted; }
    // completed / 3 + 1.
    int getCurrentMultiplier() const { return mCompleted / 3 + 1; }
    bool allTasksInWholeGameCompleted() const;
    bool hasCompletedAllActiveTasks() const;
    void setTaskStateToCompleted(Task* task, bool silent);
    void skipTask(Task* task);
    // Completes the first active task (not yet waiting) whose check answers
    // true; at most one a frame.
    void updateTasks(float dt);
    void saveCurrentTaskStatusToDisk();
    void populateActiveTasksIfNeeded(bool save);

protected:
    TaskManager();
    void initTasks();
    void loadTaskStatusFromDisk();

private:
    void start();

    ITaskListener* mListener = nullptr;
    std::vector<std::unique_ptr<Task>> mTasks;
    std::vector<Task*> mActive;
    int mCompleted = 0;
};
