#include "worker_starter.h"

// The administrator works with its own rights: each folder's work is done here, in turn.

std::vector<int> runEachAs(std::size_t count, const std::function<FolderWork(std::size_t)>& workFor)
{
    std::vector<int> statuses(count, 1);
    for (std::size_t i = 0; i < count && !outputLost(); ++i) {
        const FolderWork folderWork = workFor(i);
        const ReaderScope scope(folderWork.reader);
        statuses[i] = folderWork.work.run(folderWork.work.words);
    }
    return statuses;
}

WorkerStarter::WorkerStarter() = default;
WorkerStarter::~WorkerStarter() = default;
