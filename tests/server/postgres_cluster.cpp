/*
 * Starts a throwaway PostgreSQL 15 cluster for the server tests and offers connection URIs and a
 * psql runner for it. start finds initdb, runs everything as nobody when running as root, makes a
 * scratch folder, runs initdb and pg_ctl start through run_as, and registers the cluster with an
 * atexit hook; stop shuts the server down and deletes the folder. shared_postgres starts one
 * cluster on its first call and returns that same cluster and reason on every later call. uri and
 * psql connect only through the socket in the cluster's folder.
 */
#include "postgres_cluster.h"

#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "server_test_support.h"

namespace {

// initdb and pg_ctl are run from this folder.
const char* const postgres_bin = "/usr/lib/postgresql/15/bin";
// Only the name of the socket file in the cluster's own folder: no TCP port
// is opened, so nothing else on the machine can clash with it.
const char* const socket_port = "5476";

// `command` run by /bin/sh as `user` (or as we are, when empty); its output
// goes to `log`.
int run_as(const std::string& user, const std::string& command, const std::string& log) {
    // Output is appended, so initdb, start and stop all collect in one log; with a user, the whole
    // line sits inside double quotes for sh -c, so command may quote only with single quotes.
    std::string line = command + " >>'" + log + "' 2>&1";
    if (!user.empty())
        line = "runuser -u " + user + " -- sh -c \"" + line + "\"";
    // system's status is 0 only when the command, and runuser with it, exited with 0.
    return system(line.c_str());
}

// The cluster the atexit hook stops; stop clears it when it points at that cluster, so the hook
// then does nothing.
postgres_cluster* at_exit_cluster = nullptr;

void stop_at_exit() {
    if (at_exit_cluster)
        at_exit_cluster->stop();
}

}  // namespace

bool postgres_cluster::start(std::string& reason) {
    const std::string initdb = std::string(postgres_bin) + "/initdb";
    if (access(initdb.c_str(), X_OK) != 0) {
        reason = "PostgreSQL 15 is not installed (" + initdb + "); tools/setup.sh installs it";
        return false;
    }
    user_.clear();
    // initdb and the server refuse to run as root, so as root they run as nobody, and the folder
    // is handed to that user.
    if (geteuid() == 0) {
        if (!getpwnam("nobody")) {
            reason = "running as root and there is no user nobody to run PostgreSQL as";
            return false;
        }
        user_ = "nobody";
    }
    dir_ = make_scratch_dir("vexalon-pg");
    if (dir_.empty()) {
        reason = "cannot make a folder for the cluster under /tmp";
        return false;
    }
    const std::string log = dir_ + "/setup.log";
    if (!user_.empty() && system(("chown nobody '" + dir_ + "'").c_str()) != 0) {
        reason = "cannot hand the cluster's folder to nobody";
        remove_tree(dir_);
        dir_.clear();
        return false;
    }
    const std::string data = dir_ + "/data";
    const int made = run_as(
        user_,
        initdb + " -D '" + data + "' --auth=trust --no-sync -E UTF8 --locale=C.UTF-8 -U vexalon",
        log);
    const int started = made == 0
                            ? run_as(user_,
                                     std::string(postgres_bin) + "/pg_ctl -D '" + data + "' -l '" +
                                         dir_ + "/server.log' -w -t 60 -o '-k " + dir_ + " -p " +
                                         socket_port + " -c listen_addresses= -c fsync=off' start",
                                     log)
                            : -1;
    if (made != 0 || started != 0) {
        reason = std::string("PostgreSQL does not start here (") +
                 (made != 0 ? "initdb" : "pg_ctl start") + " failed; see " + log + ")";
        // The folder is kept for a look at the log.
        dir_.clear();
        return false;
    }
    at_exit_cluster = this;
    // The hook is registered once per process, however many clusters start; it stops the last one
    // started that is still running.
    static bool registered = false;
    if (!registered) {
        registered = true;
        atexit(stop_at_exit);
    }
    return true;
}

postgres_cluster::~postgres_cluster() {
    stop();
}

void postgres_cluster::stop() {
    if (at_exit_cluster == this)
        at_exit_cluster = nullptr;
    // A cluster that never started or was already stopped returns here, so a second stop only
    // clears the hook.
    if (dir_.empty())
        return;
    // -m immediate skips a clean shutdown, since the data is deleted right after; -w waits until
    // the server is down before remove_tree.
    run_as(user_, std::string(postgres_bin) + "/pg_ctl -D '" + dir_ + "/data' -m immediate -w stop",
           dir_ + "/setup.log");
    remove_tree(dir_);
    dir_.clear();
}

std::string postgres_cluster::uri(const std::string& name) const {
    return "postgresql:///" + name + "?host=" + dir_ + "&port=" + socket_port + "&user=vexalon";
}

bool postgres_cluster::psql(const std::string& database, const std::string& sql) const {
    // -X skips ~/.psqlrc, and ON_ERROR_STOP makes any failed statement a nonzero exit, so true
    // means all of sql ran; sql must not contain double quotes.
    const std::string command = "psql -X -q -v ON_ERROR_STOP=1 -h '" + dir_ + "' -p " +
                                socket_port + " -U vexalon -d '" + database + "' -c \"" + sql +
                                "\"";
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

postgres_cluster& shared_postgres(std::string& reason) {
    static postgres_cluster cluster;
    static bool tried = false;
    static std::string failure;
    // After a failed start the cluster is stopped and the reason is kept, so every later call gets
    // the same reason; an empty reason means the cluster is running.
    if (!tried) {
        tried = true;
        if (!cluster.start(failure))
            cluster.stop();
    }
    reason = failure;
    return cluster;
}
