#pragma once
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "net/Http.h"
#include "settings/Plainsettings.h"
#include "support/Recordingdialogs.h"
#include "support/Recordingview.h"
#include "support/Scriptedserver.h"
#include "support/Tempfolder.h"

// What a download test runs against: a scripted server, a real folder, plain settings, a
// recording view, recording dialogs and the HTTP client.
struct Runfixture {
    Scriptedserver server;
    Tempfolder folder;
    Plainsettings settings;
    Recordingview view;
    Recordingdialogs dialogs;
    Http http;
};

// A Runfixture with the download runs on it and their known-image registry.
struct Downloadfixture : Runfixture {
    Registry registry;
    Downloader downloader{http, view, dialogs, settings, registry};
};
