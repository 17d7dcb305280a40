#pragma once
// Real databases for the sql format's tests: a SQLite file worked on with the
// sqlite3 program, and a PostgreSQL server started for the test in its own
// temporary directory, reached through a Unix socket there and stopped when
// the test ends.

#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

// One database that takes a script and answers a query. A query's rows come
// back one a line, columns parted by "|", NULL as "NULL".
class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    // The script run as a user would run it.
    virtual ProcessResult load(const std::filesystem::path& script) = 0;
    // The scripts one after another, piped into one session of a loader
    // that goes on after an error (sqlite3 without -bail, psql without
    // ON_ERROR_STOP), as a careless loop or a concatenation would load them.
    virtual ProcessResult load_going_on(const std::vector<std::filesystem::path>& scripts) = 0;
    virtual ProcessResult query(const std::string& sql) = 0;
    // An expression for a text column as the hex of its UTF-8 bytes, upper case.
    virtual std::string hex_of(const std::string& column) const = 0;
    // An expression for a NUMERIC(12,1) column with its one decimal, or NULL.
    virtual std::string tenths_of(const std::string& column) const = 0;
};

class SqliteDatabase : public SqlDatabase {
public:
    explicit SqliteDatabase(std::filesystem::path file) : file_(std::move(file)) {}

    ProcessResult load(const std::filesystem::path& script) override
    {
        // -bail: a failing statement ends the run, and with it the open
        // transaction, instead of the next statements going on.
        return run_process("/bin/sh", {"-c", "sqlite3 -bail \"$0\" < \"$1\"", file_.string(), script.string()},
                           file_.parent_path());
    }

    ProcessResult load_going_on(const std::vector<std::filesystem::path>& scripts) override
    {
        std::vector<std::string> arguments = {"-c", "db=$0; cat -- \"$@\" | sqlite3 \"$db\"", file_.string()};
        for (const std::filesystem::path& script : scripts)
            arguments.push_back(script.string());
        return run_process("/bin/sh", arguments, file_.parent_path());
    }

    ProcessResult query(const std::string& sql) override
    {
        return run_process("/usr/bin/env",
                           {"sqlite3", "-batch", "-bail", "-list", "-noheader", "-separator", "|", "-nullvalue",
                            "NULL", file_.string(), sql},
                           file_.parent_path());
    }

    std::string hex_of(const std::string& column) const override { return "hex(" + column + ")"; }
    std::string tenths_of(const std::string& column) const override
    {
        return "CASE WHEN " + column + " IS NULL THEN NULL ELSE printf('%.1f', " + column + ") END";
    }

private:
    std::filesystem::path file_;
};

// The directory of the server programs: Debian keeps them out of the path,
// in /usr/lib/postgresql/VERSION/bin; the newest is taken.
inline std::filesystem::path postgresql_programs()
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
        if (std::filesystem::exists(version.path() / "bin" / "initdb"))
            found.push_back(version.path() / "bin");
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::stoi("0" + a.parent_path().filename().string()) < std::stoi("0" + b.parent_path().filename().string());
    });
    return found.empty() ? std::filesystem::path() : found.back();
}

struct LocalUser {
    uid_t uid;
    gid_t gid;
};

// A user of the machine's own /etc/passwd. Read as a file, not through the
// C library's user database: a statically linked test (the cross builds')
// would have to load that database's plug-ins from a C library of the very
// version it was linked with, and its linker says so. The server's user is
// a local one.
inline std::optional<LocalUser> local_user(const std::string& name)
{
    std::ifstream passwd("/etc/passwd");
    for (std::string line; std::getline(passwd, line);) {
        // name:password:uid:gid:...
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t colon; fields.size() < 4 && (colon = line.find(':', start)) != std::string::npos;
             start = colon + 1)
            fields.push_back(line.substr(start, colon - start));
        if (fields.size() < 4 || fields[0] != name)
            continue;
        char* uid_end = nullptr;
        char* gid_end = nullptr;
        unsigned long uid = std::strtoul(fields[2].c_str(), &uid_end, 10);
        unsigned long gid = std::strtoul(fields[3].c_str(), &gid_end, 10);
        if (fields[2].empty() || *uid_end != '\0' || fields[3].empty() || *gid_end != '\0')
            return std::nullopt;
        return LocalUser{static_cast<uid_t>(uid), static_cast<gid_t>(gid)};
    }
    return std::nullopt;
}

// A server of its own for one test. initdb and the server refuse to run as
// root, so under root they run as "nobody", in a directory made theirs.
class PostgresqlServer {
public:
    PostgresqlServer() { start(); }
    ~PostgresqlServer()
    {
        if (running_)
            as_server_user({(programs_ / "pg_ctl").string(), "-D", data_.string(), "-m", "immediate", "-w", "stop"});
    }
    PostgresqlServer(const PostgresqlServer&) = delete;
    PostgresqlServer& operator=(const PostgresqlServer&) = delete;

    bool running() const { return running_; }
    // Why the server is not running.
    const std::string& failure() const { return failure_; }
    std::filesystem::path psql() const { return programs_ / "psql"; }
    std::string socket_directory() const { return home_.string(); }

private:
    void start()
    {
        programs_ = postgresql_programs();
        if (programs_.empty()) {
            failure_ = "no PostgreSQL server programs in /usr/lib/postgresql (tools/install-deps installs them)";
            return;
        }
        home_ = directory_.path() / "pg";
        data_ = home_ / "data";
        std::filesystem::create_directory(home_);
        if (geteuid() == 0) {
            std::optional<LocalUser> nobody = local_user("nobody");
            if (!nobody) {
                failure_ = "running as root, and there is no user \"nobody\" to run the server as";
                return;
            }
            // The user must reach its directory through the temporary one.
            chmod(directory_.path().c_str(), 0711);
            if (chown(home_.c_str(), nobody->uid, nobody->gid) != 0) {
                failure_ = "cannot give " + home_.string() + " to the user nobody";
                return;
            }
            run_as_nobody_ = true;
        }
        ProcessResult made = as_server_user({(programs_ / "initdb").string(), "-D", data_.string(), "-E", "UTF8",
                                             "--locale=C", "-A", "trust", "-U", "kartovia", "--no-sync"});
        if (made.exit_status != 0) {
            failure_ = "initdb failed: " + made.standard_error;
            return;
        }
        // No TCP port: the socket in the test's directory is the only way in,
        // so servers of tests running side by side never meet.
        ProcessResult started = as_server_user(
            {(programs_ / "pg_ctl").string(), "-D", data_.string(), "-l", (home_ / "server.log").string(), "-w",
             "-t", "60", "-o", "-k " + home_.string() + " -c listen_addresses='' -F", "start"});
        if (started.exit_status != 0) {
            failure_ = "the server did not start: " + started.standard_output + started.standard_error +
                       directory_.read("pg/server.log");
            return;
        }
        running_ = true;
    }

    ProcessResult as_server_user(std::vector<std::string> arguments) const
    {
        if (run_as_nobody_)
            arguments.insert(arguments.begin(), {"runuser", "-u", "nobody", "--"});
        std::string program = arguments.front();
        arguments.erase(arguments.begin());
        if (program.find('/') == std::string::npos) {
            arguments.insert(arguments.begin(), program);
            program = "/usr/bin/env";
        }
        return run_process(program, arguments, home_);
    }

    TempDirectory directory_;
    std::filesystem::path programs_;
    std::filesystem::path home_;
    std::filesystem::path data_;
    bool run_as_nobody_ = false;
    bool running_ = false;
    std::string failure_;
};

// How psql is run on a script: the settings of its session (PGOPTIONS, as
// a role's or a database's defaults would give them), its client encoding,
// whether it stops at the first error, and how it is started.
struct PsqlSession {
    explicit PsqlSession(std::string options_given = "", std::string client_encoding_given = "",
                         bool stop_at_error_given = true)
        : options(std::move(options_given)), client_encoding(std::move(client_encoding_given)),
          stop_at_error(stop_at_error_given)
    {
    }
    // psql started as it starts, with more of its own arguments, and
    // whether the scripts come through a pipe.
    static PsqlSession going_on(std::vector<std::string> arguments = {}, bool piped = false)
    {
        PsqlSession session("", "", false);
        session.arguments = std::move(arguments);
        session.piped = piped;
        return session;
    }

    std::string options;         // "-c standard_conforming_strings=off"
    std::string client_encoding; // "LATIN1"; empty for psql's own choice
    bool stop_at_error = true;   // -v ON_ERROR_STOP=1
    std::vector<std::string> arguments; // more of psql's own: "-1", "-v", "ON_ERROR_ROLLBACK=on"
    bool piped = false;          // the scripts through a pipe on standard input, not -f
    std::string psqlrc;          // the text of a startup file psql reads (PSQLRC); empty: none (-X)
    std::string role;            // the role it connects as; empty: the server's own
};

class PostgresqlDatabase : public SqlDatabase {
public:
    // A database of the given name, made new on the server; encoding gives
    // another encoding than the server's UTF8 ("SQL_ASCII").
    PostgresqlDatabase(const PostgresqlServer& server, std::string name, const std::string& encoding = "")
        : server_(server), name_(std::move(name))
    {
        run_psql("postgres", {"-c", "CREATE DATABASE " + name_ +
                                        (encoding.empty() ? "" : " ENCODING '" + encoding + "' TEMPLATE template0")});
    }

    ProcessResult load(const std::filesystem::path& script) override { return load(script, PsqlSession{}); }

    ProcessResult load(const std::filesystem::path& script, const PsqlSession& session)
    {
        return load(std::vector<std::filesystem::path>{script}, session);
    }

    // The scripts one after another in one session.
    ProcessResult load(const std::vector<std::filesystem::path>& scripts, const PsqlSession& session)
    {
        std::vector<std::string> arguments = {"-q"};
        if (session.stop_at_error)
            arguments.insert(arguments.end(), {"-v", "ON_ERROR_STOP=1"});
        arguments.insert(arguments.end(), session.arguments.begin(), session.arguments.end());
        if (!session.piped)
            for (const std::filesystem::path& script : scripts)
                arguments.insert(arguments.end(), {"-f", script.string()});
        std::filesystem::path psqlrc;
        if (!session.psqlrc.empty()) {
            psqlrc = scripts.front().parent_path() / "psqlrc";
            std::ofstream(psqlrc, std::ios::binary) << session.psqlrc;
        }
        // None of these is taken from the environment the tests run in.
        BeforeStart environment = [&session, psqlrc] {
            auto set = [](const char* name, const std::string& value) {
                return value.empty() ? unsetenv(name) == 0 : setenv(name, value.c_str(), 1) == 0;
            };
            return set("PGOPTIONS", session.options) && set("PGCLIENTENCODING", session.client_encoding) &&
                   set("PSQLRC", psqlrc.string());
        };
        std::vector<std::string> all = connection(name_, session.role, !psqlrc.empty());
        all.insert(all.end(), arguments.begin(), arguments.end());
        if (!session.piped)
            return run_process(server_.psql().string(), all, server_.socket_directory(), nullptr, environment);
        // sh -c 'cat the scripts | psql ...': the tests' file names hold no quote.
        std::string command = "cat --";
        for (const std::filesystem::path& script : scripts)
            command += " '" + script.string() + "'";
        command += " | \"$0\" \"$@\"";
        std::vector<std::string> shell = {"-c", command, server_.psql().string()};
        shell.insert(shell.end(), all.begin(), all.end());
        return run_process("/bin/sh", shell, server_.socket_directory(), nullptr, environment);
    }

    ProcessResult load_going_on(const std::vector<std::filesystem::path>& scripts) override
    {
        return load(scripts, PsqlSession::going_on({}, true));
    }

    // A statement run as the server's own role, whatever it answers.
    ProcessResult run(const std::string& sql) const { return run_psql(name_, {"-q", "-c", sql}); }

    ProcessResult query(const std::string& sql) override
    {
        return run_psql(name_, {"-A", "-t", "-F", "|", "-P", "null=NULL", "-c", sql});
    }

    std::string hex_of(const std::string& column) const override
    {
        return "upper(encode(convert_to(" + column + ", 'UTF8'), 'hex'))";
    }
    std::string tenths_of(const std::string& column) const override { return column + "::text"; }

private:
    // -X: no psqlrc of the user running the tests, unless one is given.
    std::vector<std::string> connection(const std::string& database, const std::string& role, bool psqlrc) const
    {
        std::vector<std::string> all = {"-h", server_.socket_directory(), "-U", role.empty() ? "kartovia" : role,
                                        "-d", database};
        if (!psqlrc)
            all.insert(all.begin(), "-X");
        return all;
    }

    ProcessResult run_psql(const std::string& database, std::vector<std::string> arguments) const
    {
        std::vector<std::string> all = connection(database, "", false);
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_process(server_.psql().string(), all, server_.socket_directory());
    }

    const PostgresqlServer& server_;
    std::string name_;
};

} // namespace kartovia
