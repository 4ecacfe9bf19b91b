// The sample image server: a mission-like image tree on loopback, for trying the program
// without a mission server and for the benchmarks.
#include "Catalogue.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <regex>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

void Usage() {
    std::cerr << "usage: orbelin_sampleserver [--address A] [--port P] [--directories N] [--images N]\n"
                 "                            [--first N] [--gapfirst N] [--gapimages N] [--size PIXELS]\n"
                 "                            [--latency MS] [--serverversion 1,01] [--complete]\n"
                 "                            [--indexlinks N]\n"
                 "Serves /multimedia/images/raw/orbJPGFullC44/ and orbJPGFullS00/ onwards on A:P\n"
                 "(default 127.0.0.1:8642), and the update folder /download/. C44 and S01 onwards\n"
                 "hold --images numbers each from --first; S00 onwards also hold --gapimages numbers\n"
                 "each from --gapfirst, for gap filling. The update folder's version file holds\n"
                 "--serverversion (a comma as decimal separator; the program is 1,00). About one NAC\n"
                 "number in ten is missing, unless --complete is given. With --indexlinks the index\n"
                 "pages link at least N names: after a directory's images, NAC numbers it does\n"
                 "not hold (404).\n";
}

bool Parse(int argc, char **argv, Options &options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--complete") {
            options.complete = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        char *end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        const bool numeric = end && *end == '\0' && !value.empty();
        if (option == "--address")
            options.address = value;
        else if (option == "--serverversion")
            options.serverversion = value;
        else if (!numeric || number < 0 || number > 100000000)
            return false;
        else if (option == "--port")
            options.port = int(number);
        else if (option == "--directories")
            options.directories = int(std::min(number, 99L));
        else if (option == "--images")
            options.images = int(std::max(number, 1L));
        else if (option == "--first")
            options.first = int(number);
        else if (option == "--gapfirst")
            options.gapfirst = int(number);
        else if (option == "--gapimages")
            options.gapimages = int(std::max(number, 1L));
        else if (option == "--size")
            options.nacsize = int(std::clamp(number, 16L, 8192L));
        else if (option == "--indexlinks")
            options.indexlinks = int(number);
        else if (option == "--latency")
            options.latencyms = int(std::min(number, 60000L));
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }

    // SIGINT and SIGTERM stop the server cleanly; they are blocked here, before any thread
    // starts, and taken by the wait at the end.
    sigset_t stopsignals;
    sigemptyset(&stopsignals);
    sigaddset(&stopsignals, SIGINT);
    sigaddset(&stopsignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopsignals, nullptr);

    const Catalogue catalogue(options);
    httplib::Server server;
    server.set_keep_alive_max_count(1000000); // one connection may carry a whole run
    server.set_keep_alive_timeout(30);
    server.set_tcp_nodelay(true); // headers and body go out at once, without waiting for an acknowledgement
    // A thread for each kept-alive connection of a program fetching on 16 connections, and for
    // the peers the benchmark runs beside it.
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    // cpp-httplib listens with a backlog of 5: more connects at once (16 connections of a
    // benchmark) would wait for SYN retries of a second. The listening socket is known here
    // and listens again with room for 64 once bound.
    int listening = -1;
    server.set_socket_options([&listening](int socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    // The bytes served are always the stored bytes: nothing is compressed on the way.
    server.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        const_cast<httplib::Request &>(request).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto latency = std::chrono::milliseconds(options.latencyms);
    auto wait = [latency] {
        if (latency.count() > 0)
            std::this_thread::sleep_for(latency);
    };

    server.Get(R"(/multimedia/images/raw/(orbJPGFull[A-Z]\d\d)/)",
               [&](const httplib::Request &request, httplib::Response &response) {
                   wait();
                   const std::string directory = request.matches[1];
                   if (!catalogue.Numbers(directory)) {
                       response.status = 404;
                       return;
                   }
                   response.set_content(catalogue.Indexpage(directory), "text/html");
               });
    server.Get(R"(/multimedia/images/raw/(orbJPGFull[A-Z]\d\d)/([NW])(\d{8})\.jpg)",
               [&](const httplib::Request &request, httplib::Response &response) {
                   wait();
                   const std::string directory = request.matches[1];
                   const char letter = request.matches[2].str()[0];
                   const int number = std::stoi(request.matches[3]);
                   if (catalogue.Directoryof(number) != directory || !catalogue.Exists(letter, number)) {
                       response.status = 404;
                       response.set_content("<html><body>404 Not Found</body></html>", "text/html");
                       return;
                   }
                   response.set_content(catalogue.Image(letter, number), "image/jpeg");
               });
    server.Get("/download/orbelindownloader.ver", [&](const httplib::Request &, httplib::Response &response) {
        wait();
        response.set_content(options.serverversion + "\r\n", "text/plain");
    });
    server.Get("/download/orbelindownloader.zip", [&](const httplib::Request &, httplib::Response &response) {
        wait();
        // An empty ZIP archive: the end-of-central-directory record alone.
        response.set_content(std::string("PK\x05\x06", 4) + std::string(18, '\0'), "application/zip");
    });
    server.Get("/", [&](const httplib::Request &, httplib::Response &response) {
        std::string page = "<html><body><h1>Orbelin sample image server</h1><ul>\n";
        for (const std::string &directory : catalogue.Directories())
            page += "<li><a href=\"/multimedia/images/raw/" + directory + "/\">" + directory + "</a></li>\n";
        page += "</ul></body></html>\n";
        response.set_content(page, "text/html");
    });
    server.Get("/help.html", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(
            "<html><body><h1>Hilfe</h1><p>Die Einstellungen (Strg+E) nehmen die URL eines "
            "Serververzeichnisses und den Download-Ordner auf; Strg+N l&auml;dt die NAC-Bilder "
            "des Nummernbereichs.</p></body></html>\n",
            "text/html");
    });

    // Port 0 takes any free port; the line printed below names it.
    const int port = options.port == 0
                         ? server.bind_to_any_port(options.address.c_str())
                         : (server.bind_to_port(options.address.c_str(), options.port) ? options.port : -1);
    if (port > 0 && listening >= 0)
        ::listen(listening, 64);
    if (port <= 0) {
        std::cerr << "orbelin_sampleserver: cannot listen on " << options.address << ":" << options.port
                  << "\n";
        return 1;
    }

    std::atomic<bool> ended{false};
    std::thread listener([&server, &ended] {
        server.listen_after_bind();
        ended = true;
    });
    // The ready line comes only once connections are taken: whoever reads it may connect, or
    // stop the server, at once.
    while (!server.is_running() && !ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!ended) {
        const int first = options.first;
        const int last = options.first + (options.directories + 1) * options.images - 1;
        const int gapfirst = options.gapfirst;
        const int gaplast = options.gapfirst + (options.directories + 1) * options.gapimages - 1;
        std::cout << "orbelin_sampleserver: http://" << options.address << ":" << port
                  << "/multimedia/images/raw/ with images " << first << " to " << last << " and " << gapfirst
                  << " to " << gaplast << std::endl;
    }
    // The stop signals have been blocked in every thread since the start, so one that came at
    // any moment before is still pending here.
    const timespec tick{0, 100000000};
    while (!ended) {
        if (sigtimedwait(&stopsignals, nullptr, &tick) > 0) {
            server.stop();
            break;
        }
    }
    listener.join();
    return 0;
}
