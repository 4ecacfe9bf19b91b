#pragma once
#include "download/Downloader.h"
#include "download/Runcontrol.h"

#include <QSignalSpy>

// Gives the range command of camera to run, as a menu item or the command line does, and
// waits for its end; false when it did not start or did not end within 30 s.
inline bool Runrange(Runcontrol &run, Camera camera) {
    QSignalSpy finished(&run, &Runcontrol::Finished);
    return run.Start([&run, camera] { return run.Downloads()->Downloadrange(camera); }) &&
           finished.wait(30000);
}
