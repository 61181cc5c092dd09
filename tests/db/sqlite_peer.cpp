// Another program on a SQLite database, run by the tests as a child process:
// opens the file, adds the row `peer N` to `t_peer` when N is given, prints
// every row of the table ("who n", one a line) and closes the file again,
// as a second TMR, the sqlite3 shell or a backup tool does. Not a test.

#include <sqlite3.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: sqlite_peer FILE [N]\n");
        return 2;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return 1;
    }
    sqlite3_busy_timeout(db, 10000);
    int rc = SQLITE_OK;
    if (argc == 3) {
        const std::string insert = "INSERT INTO t_peer (who, n) VALUES ('peer', " + std::to_string(std::stoi(argv[2])) + ")";
        rc = sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        const auto print = [](void *, int, char **values, char **) {
            std::printf("%s %s\n", values[0], values[1]);
            return 0;
        };
        rc = sqlite3_exec(db, "SELECT who, n FROM t_peer ORDER BY who, n", print, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    if (sqlite3_close(db) != SQLITE_OK) {
        std::fprintf(stderr, "close: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    return rc == SQLITE_OK ? 0 : 1;
}
