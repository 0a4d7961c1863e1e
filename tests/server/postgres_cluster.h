// A PostgreSQL cluster of a test's own: initdb and pg_ctl in a folder under
// /tmp, as the user nobody when the test runs as root (PostgreSQL refuses to
// run as root), listening on a Unix socket in that folder only. Stopped and
// removed by stop(), and at exit should a test end early.
#pragma once

#include <string>

class postgres_cluster {
public:
    postgres_cluster() = default;
    ~postgres_cluster();
    postgres_cluster(const postgres_cluster&) = delete;
    postgres_cluster& operator=(const postgres_cluster&) = delete;
    // Starts the cluster; false with the reason when PostgreSQL cannot run
    // here (not installed, no unprivileged user): the tests then skip.
    bool start(std::string& reason);
    // Stops the server and removes its folder.
    void stop();
    // A URI for the database `name` of this cluster.
    std::string uri(const std::string& name = "postgres") const;
    // Runs `sql` with psql as the cluster's user; true when psql succeeded.
    bool psql(const std::string& database, const std::string& sql) const;
    bool running() const { return !dir_.empty(); }

private:
    std::string dir_;
    std::string user_;
};

// The one cluster of a test binary, started at its first use.
postgres_cluster& shared_postgres(std::string& reason);
