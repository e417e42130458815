// The test run's shared PostgreSQL server, as a CTest fixture:
//   ferrio_test_postgres start STATE_FILE   starts it with the server template database
//   ferrio_test_postgres stop STATE_FILE    stops it and removes its folder
// A start first stops a server that an earlier, killed run left behind.

#include <exception>
#include <iostream>
#include <string_view>

#include "testing/postgres_server.h"

int main(int argc, char** argv) {
    using testing_support::PostgresServer;
    const std::string_view command = argc == 3 ? argv[1] : "";
    if (command != "start" && command != "stop") {
        std::cerr << "usage: ferrio_test_postgres start|stop STATE_FILE\n";
        return 2;
    }
    try {
        PostgresServer::StopFromState(argv[2]);
        if (command == "start") {
            PostgresServer server;
            server.CreateServerTemplate();
            server.WriteStateAndDetach(argv[2]);
            std::cout << "PostgreSQL for the tests listens on 127.0.0.1:" << server.Port() << '\n';
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
