#pragma once
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>

// The threads that wait for the disk for the runs: creating an image's temporary file and its
// folders, the sync and rename of a finished file, the decode of a preview. More than the
// cores: most of their time goes to waiting, a sync can take a third of a second on a busy
// disk, and creating a file waits for the file system's journal. Everything the person sees
// stays on the GUI thread; work handed here is self-contained and shares nothing mutable.
QThreadPool &Diskthreads();

// Runs work in a disk thread and waits for it without blocking the event loop; an exception
// it throws is raised here. Pass a named function: GCC 12 mishandles a temporary made inside
// a co_await expression.
QCoro::Task<> Offthread(std::function<void()> work);

// The writes of the settings folder's files (settings, lists, protocol) run in one thread of
// their own, one after another in the order asked, so that closing the settings dialog or
// ending a run never waits for a sync on the GUI thread and a later write of a file never
// lands before an earlier one. work shares nothing mutable with the GUI thread.
QCoro::Task<> Inorder(std::function<void()> work);
// Blocks until every write asked for so far is done: the program's end, and a write made on
// the GUI thread that must come after them.
void Waitforwrites();
