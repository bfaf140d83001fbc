/*
 * Runs tasks in batches: a finished task waits until its whole batch is done, then all are marked
 * completed and new ones move in. The manager owns every task in mTasks, while mActive holds plain
 * pointers into it, so the two must change together. Start-up builds the tasks first and then lays
 * the stored states over them by position. After that, updateTasks feeds finished tasks to
 * setTaskStateToCompleted, which saves, closes the batch and refills the list.
 */
#include "framework/TaskManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"

namespace {

TaskManager* gTaskManager = nullptr;
// Read when the manager starts and again on a language change, so it has to be set before the
// first getInstance.
TaskManager::TaskSource gTaskSource;

// Keeps empty parts and returns at least one: "a;;b" gives "a", "" and "b", and an empty text
// gives one empty part. The loader relies on this when it reads fields[0] unchecked.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// A decimal number of at most 9 digits, or `fallback`.
int parseNumber(const std::string& text, int fallback) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi cannot throw. A sign
    // is no digit either, so "-5" gives the fallback.
    if (text.empty() || text.size() > 9) return fallback;
    for (char c : text)
        if (c < '0' || c > '9') return fallback;
    return std::stoi(text);
}

}  // namespace

// --- tasks ----------------------------------------------------------------------------------

Task::Task(int amountNeeded, const std::string& textKey, TaskTypeSingleOrMultiRound type)
    : mTextKey(textKey),
      mType(type),
      mAmountNeeded(amountNeeded),
      mAnalyticsId(textKey + "_" + std::to_string(amountNeeded)) {}

// Must run before a stored state is applied, because it resets state and progress. It writes
// mState directly, so the activation hook does not run here.
void Task::init(int id, int difficulty) {
    reloadTextsFromLocalization();
    mProgress = 0;
    mDifficulty = difficulty;
    mId = id;
    mState = TASKSTATE_NOT_COMPLETED;
    mIdText = std::to_string(id);
}

void Task::reloadTextsFromLocalization() {
    const std::string amount = std::to_string(mAmountNeeded);
    mDescription = Localization::getStrReplace(mTextKey + "_desc", "%d", amount);
    mTitle = Localization::getStrReplace(mTextKey, "%d", amount);
}

int Task::getMaxValueNeeded() const { return mType == TASK_MULTI_ROUND ? mAmountNeeded : 1; }

int Task::getCurrentValueAchieved() const {
    switch (mState) {
        case TASKSTATE_NOT_COMPLETED: return 0;
        case TASKSTATE_ACTIVE: return mProgress;
        case TASKSTATE_COMPLETED:
        // A task waiting for its batch already shows its full amount, whatever mProgress holds.
        case ACTIVE_WAITING_FOR_OTHERS_TASKS: return getMaxValueNeeded();
    }
    engine::log("SHOULD NOT COME HERE IN Task::getCurrentValueAchieved");
    return 0;
}

// A multi-round task needing 5 with progress 2 gives "(2/5)"; before activation it gives "(0/5)"
// and once done "(5/5)".
bool Task::tryGetMultiTaskState(std::string& out) const {
    if (getMaxValueNeeded() < 2) {
        out.clear();
        return false;
    }
    out = "(" + std::to_string(getCurrentValueAchieved()) + "/" + std::to_string(getMaxValueNeeded()) + ")";
    return true;
}

// The hook runs each time the active state is set, also when it is restored from the store, so an
// override must expect to be called again for the same task.
void Task::setTaskState_DontSaveToDisk(TaskState state) {
    mState = state;
    if (state == TASKSTATE_ACTIVE) taskActivated_OVERRIDE_THIS();
}

// --- the manager ----------------------------------------------------------------------------

bool TaskManager::isTaskManagerInitialized() { return gTaskManager != nullptr; }

TaskManager* TaskManager::getInstance() {
    if (!gTaskManager) {
        // The pointer is set before start(), so task code that runs during loading and asks for
        // the manager gets this one instead of creating a second.
        gTaskManager = new TaskManager();
        gTaskManager->start();
    }
    return gTaskManager;
}

// Saves nothing; the next getInstance goes back to the states last written.
void TaskManager::destroyInstance() {
    delete gTaskManager;
    gTaskManager = nullptr;
}

void TaskManager::setTaskSource(TaskSource source) { gTaskSource = std::move(source); }

void TaskManager::staticPause() {
    if (gTaskManager) gTaskManager->saveCurrentTaskStatusToDisk();
}

TaskManager::TaskManager() = default;
TaskManager::~TaskManager() = default;

// Leaves the list as short as the store had it. With nothing stored no task is active until a call
// such as getActiveTasks fills it.
void TaskManager::start() {
    initTasks();
    loadTaskStatusFromDisk();
    while (mActive.size() > ACTIVE_TASKS) {
        // The last task of the highest difficulty leaves (outside the
        // rotation counts as highest).
        auto rank = [](const Task* t) {
            return t->getTaskdifficulty() == Task::OUTSIDE_ROTATION ? INT32_MAX : t->getTaskdifficulty();
        };
        size_t worst = 0;
        // The >= lets the later of two equals win: with difficulties 1, 3, 3, 2 the task at index
        // 2 leaves.
        for (size_t i = 0; i < mActive.size(); ++i)
            if (rank(mActive[i]) >= rank(mActive[worst])) worst = i;
        mActive.erase(mActive.begin() + static_cast<long>(worst));
    }
    // Counts only finished batches; tasks still waiting for the others are added when their batch
    // closes.
    mCompleted = static_cast<int>(std::count_if(mTasks.begin(), mTasks.end(), [](const std::unique_ptr<Task>& t) {
        return t->getTaskState() == TASKSTATE_COMPLETED;
    }));
}

void TaskManager::initTasks() {
    if (!gTaskSource) return;
    int id = 0;
    for (auto& [task, difficulty] : gTaskSource()) {
        if (!task) continue;
        // Ids are handed out after null tasks are skipped, so an id equals the index in mTasks.
        // Saving and loading depend on that, and a changed source order would give stored states
        // to other tasks.
        task->init(id++, difficulty);
        // The task is moved out of the source's result, so the source must make new tasks on each
        // call.
        mTasks.push_back(std::move(task));
    }
}

void TaskManager::languageChanged() {
    // Emptied first because its pointers refer to tasks that the next line destroys.
    mActive.clear();
    mTasks.clear();
    initTasks();
    loadTaskStatusFromDisk();
}

// Three tasks, one completed, one active with progress 4 and one untouched, are written as
// "0=1;1=3=4;2=0".
void TaskManager::saveCurrentTaskStatusToDisk() {
    std::string text;
    for (size_t i = 0; i < mTasks.size(); ++i) {
        const Task* task = mTasks[i].get();
        if (task->getID() != static_cast<int>(i)) ENGINE_ASSERT(false, "INVALID ID IN TASK!");
        int state = task->getTaskState();
        if (state < 0 || state > 3) {
            engine::log("ERRONEOUS STATE IN TASK!");
            state = 0;
        }
        if (i > 0) text += ";";
        text += std::to_string(task->getID()) + "=" + std::to_string(state);
        if (state == TASKSTATE_ACTIVE) text += "=" + std::to_string(task->getActiveTaskInternalStatus());
    }
    engine::UserDefault::getInstance()->setStringForKey(STORE_KEY, text);
    engine::UserDefault::getInstance()->flush();
}

void TaskManager::loadTaskStatusFromDisk() {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(STORE_KEY, "");
    if (stored.empty()) return;
    const std::vector<std::string> entries = split(stored, ';');
    for (size_t i = 0; i < entries.size(); ++i) {
        // Surplus entries are dropped. With fewer entries than tasks, the remaining tasks keep the
        // untouched state from init.
        if (i >= mTasks.size()) {
            engine::log("error in tasks, too many tasks in disk.");
            break;
        }
        Task* task = mTasks[i].get();
        const std::vector<std::string> fields = split(entries[i], '=');
        // A differing id is only logged; the entry still goes to the task at this position.
        if (fields[0] != task->getIDstr()) engine::log("INVALID ID IN LOADING TASK!");
        TaskState state = TASKSTATE_NOT_COMPLETED;
        const std::string stateText = fields.size() > 1 ? fields[1] : std::string();
        if (stateText == "1") state = TASKSTATE_COMPLETED;
        else if (stateText == "2") state = ACTIVE_WAITING_FOR_OTHERS_TASKS;
        else if (stateText == "3") state = TASKSTATE_ACTIVE;
        else if (stateText != "0") engine::log("INVALID STATE OF TASK WHEN LOADING TASK!");
        task->setTaskState_DontSaveToDisk(state);
        // Set after the state, so the stored progress replaces anything the activation hook wrote.
        if (state == TASKSTATE_ACTIVE && fields.size() > 2)
            task->setActiveTaskInternalStatus_DontSaveToDisk(parseNumber(fields[2], 0));
        if (state == ACTIVE_WAITING_FOR_OTHERS_TASKS || state == TASKSTATE_ACTIVE) mActive.push_back(task);
    }
}

// Each round takes the candidate of lowest difficulty, and the strict < keeps the lowest id among
// equals: untouched tasks of difficulty 2, 1, 1 enter as ids 1, 2, 0. A picked task is no longer a
// candidate in the next round, so the loop ends with a full list or with none left to pick.
void TaskManager::populateActiveTasksIfNeeded(bool save) {
    bool added = false;
    while (mActive.size() < ACTIVE_TASKS) {
        Task* pick = nullptr;
        for (const auto& t : mTasks) {
            // A waiting task that is not in the list may come back; it keeps its waiting state
            // instead of being activated again.
            const bool waitingOutside = t->getTaskState() == ACTIVE_WAITING_FOR_OTHERS_TASKS &&
                                        std::find(mActive.begin(), mActive.end(), t.get()) == mActive.end();
            if (t->getTaskState() != TASKSTATE_NOT_COMPLETED && !waitingOutside) continue;
            if (t->getTaskdifficulty() == Task::OUTSIDE_ROTATION) continue;
            if (!pick || t->getTaskdifficulty() < pick->getTaskdifficulty()) pick = t.get();
        }
        if (!pick) break;
        mActive.push_back(pick);
        if (pick->getTaskState() == TASKSTATE_NOT_COMPLETED) pick->setTaskState_DontSaveToDisk(TASKSTATE_ACTIVE);
        added = true;
    }
    if (added || save) saveCurrentTaskStatusToDisk();
}

const std::vector<Task*>& TaskManager::getActiveTasks() {
    populateActiveTasksIfNeeded(false);
    return mActive;
}

// Also true when there are no tasks at all.
bool TaskManager::allTasksInWholeGameCompleted() const {
    return std::all_of(mTasks.begin(), mTasks.end(), [](const std::unique_ptr<Task>& t) {
        return t->getTaskdifficulty() == Task::OUTSIDE_ROTATION || t->getTaskState() == TASKSTATE_COMPLETED;
    });
}

bool TaskManager::hasCompletedAllActiveTasks() const {
    return std::none_of(mActive.begin(), mActive.end(),
                        [](const Task* t) { return t->getTaskState() == TASKSTATE_ACTIVE; });
}

// With three active tasks, the first two to finish only go to waiting. The third closes the batch:
// all become completed, mCompleted rises by 3 and the multiplier goes from 1 to 2.
void TaskManager::setTaskStateToCompleted(Task* task, bool silent) {
    if (!task) return;
    // A task outside the rotation belongs to no batch, so it is completed at once.
    task->setTaskState_DontSaveToDisk(task->getTaskdifficulty() == Task::OUTSIDE_ROTATION
                                          ? TASKSTATE_COMPLETED
                                          : ACTIVE_WAITING_FOR_OTHERS_TASKS);
    // silent mutes only this call; the batch notice at the end is still sent.
    if (!silent && mListener) mListener->taskCompleted(task);
    saveCurrentTaskStatusToDisk();
    if (!hasCompletedAllActiveTasks()) return;
    for (Task* t : mActive) {
        if (t->getTaskState() != ACTIVE_WAITING_FOR_OTHERS_TASKS)
            engine::log("all tasks should be in state ACTIVE_WAITING_FOR_OTHERS_TASKS after they are done.");
        t->setTaskState_DontSaveToDisk(TASKSTATE_COMPLETED);
        ++mCompleted;
    }
    mActive.clear();
    populateActiveTasksIfNeeded(true);
    // Sent after the refill, so a listener that asks for the active tasks already sees the new
    // ones.
    if (mListener) mListener->allActiveTasksCompleted();
}

void TaskManager::skipTask(Task* task) {
    if (!task || task->getTaskState() != TASKSTATE_ACTIVE) {
        engine::log("TRYING TO SKIP TASK IN INVALID STATE!");
        return;
    }
    setTaskStateToCompleted(task, true);
    populateActiveTasksIfNeeded(true);
}

void TaskManager::updateTasks(float dt) {
    if (mActive.size() != ACTIVE_TASKS && !mActive.empty())
        engine::log("ACTIVE TASK LIST SIZE SHOULD ALWAYS BE 3 WHEN UPDATING TASK MANAGER! (or 0 if all tasks "
                    "completed.)");
    // A copy, because updateTask or a completion may change mActive, which would invalidate
    // iterators into it.
    const std::vector<Task*> active = mActive;
    for (Task* task : active) {
        if (task->getTaskState() == ACTIVE_WAITING_FOR_OTHERS_TASKS) continue;
        if (task->updateTask(dt)) {
            setTaskStateToCompleted(task, false);
            break;
        }
    }
}
