// The score stores themselves at 10, 100,000 and 1,000,000 entries: the
// first page, the last page, a page anywhere, a submission, a search by the
// start of a name (25 rows, each with its place) and a page of each player's
// best from anywhere (the same), each from 1, 8
// and 64 threads calling the store at once (no HTTP in between), as p50 and
// p99 latency and as a ratio to a trivial query (SELECT 1 on the same
// database, one thread) measured in the same run. The store is filled by one
// bulk statement in the schema of version 3, then opened, which upgrades it:
// the fill and the upgrade are timed too. Not a Google Benchmark: its figures
// are latency percentiles under concurrency. Bounded: every case stops after
// its seconds or its operations, whichever comes first.
//
//   store_bench [--store sqlite|postgres|both] [--sizes 10,100000,1000000]
//               [--threads 1,8,64] [--seconds 1.5]
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <pqxx/pqxx>
#include <thread>
#include <vector>

#include "postgres_cluster.h"
#include "server/postgres_store.h"
#include "server/sqlite_store.h"
#include "server_test_support.h"

namespace {

using steady = std::chrono::steady_clock;

// The page length for the first, last and any-page cases; the last-page offset is rounded down to
// a multiple of it.
const int page_size = 50;
// Caps each thread whatever the seconds allow: 64 threads make at most 1,280,000 operations per
// case.
const int max_operations_per_thread = 20000;

struct options {
    bool sqlite = true;
    bool postgres = true;
    std::vector<long> sizes = {10, 100000, 1000000};
    std::vector<int> threads = {1, 8, 64};
    double seconds = 1.5;
};

// The six cases, in the order of the table's columns; `operations` lists them for run_size's loop.
enum class operation { first_page, last_page, any_page, submission, search, players };
const operation operations[] = {operation::first_page, operation::last_page, operation::any_page,
                                operation::submission, operation::search,    operation::players};

// The version 3 table, without its indexes (made after the rows: quicker).
const char* const v3_table_sqlite =
    "CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
    " email TEXT NOT NULL, rand INTEGER NOT NULL, address TEXT NOT NULL,"
    " submitted INTEGER NOT NULL, verified INTEGER NOT NULL DEFAULT 0,"
    " check_value TEXT NOT NULL DEFAULT '', replay BLOB, replay_hash TEXT)";
const char* const v3_table_postgres =
    "CREATE TABLE schema_version (version INTEGER NOT NULL);"
    " INSERT INTO schema_version VALUES (3);"
    " CREATE TABLE scores (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
    " email TEXT NOT NULL, rand INTEGER NOT NULL, address TEXT NOT NULL,"
    " submitted BIGINT NOT NULL, verified BOOLEAN NOT NULL DEFAULT FALSE,"
    " check_value TEXT NOT NULL DEFAULT '', replay BYTEA, replay_hash TEXT)";
// Created after the bulk insert so the rows go in without index upkeep.
const char* const v3_indexes =
    "CREATE UNIQUE INDEX scores_name_score_rand ON scores (name, score, rand);"
    " CREATE INDEX scores_by_rank ON scores (score DESC, id);"
    " CREATE UNIQUE INDEX scores_by_replay ON scores (replay_hash)";

// Row i's score: 10 to 10,010, many more low scores than high ones, so long
// runs of ties. The same integer arithmetic in C++ and in both SQLs.
int score_of(int64_t i) {
    // u falls in 0..99999, and u squared over 10,000,000 in 0..999, so low values are far more
    // common. For i = 1, u = 35761, 35761² / 10⁷ = 127, and the score is 1280. int64 holds i ×
    // 2654435761 for i up to ten million; SQLite and PostgreSQL do the same 64-bit integer
    // division, so score_sql gives equal values.
    const int64_t u = (i * 2654435761LL) % 100000;
    return static_cast<int>(10 * (1 + u * u / 10000000));
}
const char* const score_sql =
    "10 * (1 + ((i * 2654435761) % 100000) * ((i * 2654435761) % 100000)"
    " / 10000000)";

std::string rows_select(bool postgres) {
    // Columns: id i, name "b<i>", the score, an email built from i, rand i mod 1,000,000, a fixed
    // address, and a submission time one higher per row. SQLite takes the rows from the recursive
    // CTE g that fill_sqlite puts in front; PostgreSQL takes them from generate_series bound to
    // $1.
    return std::string("SELECT i, 'b' || i, ") + score_sql + ", 'b' || i || '@example.net'," +
           " i % 1000000, '127.0.0.1', 1700000000 + i FROM " +
           (postgres ? "generate_series(1::bigint, $1::bigint) AS g(i)" : "g");
}

bool fill_sqlite(const std::string& path, long size, std::string& error) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    const std::string insert =
        "WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < " +
        std::to_string(size) +
        ") INSERT INTO scores (id, name, score, email, rand, address, submitted) " +
        rows_select(false);
    // The table, the rows, the indexes and the version mark are all in one transaction, so a
    // failure leaves no half-filled store.
    const std::string script = std::string("BEGIN; ") + v3_table_sqlite + "; " + insert + "; " +
                               v3_indexes + "; PRAGMA user_version = 3; COMMIT;";
    char* message = nullptr;
    ok = ok && sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    // SQLite's message is used when exec produced one; otherwise the open failed before the script
    // ran.
    if (!ok)
        error = message ? message : "cannot open " + path;
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

bool fill_postgres(const std::string& uri, long size, std::string& error) {
    try {
        pqxx::connection connection(uri);
        pqxx::work work(connection);
        work.exec(v3_table_postgres);
        work.exec_params("INSERT INTO scores (id, name, score, email, rand, address, submitted) " +
                             rows_select(true),
                         static_cast<long long>(size));
        // The explicit ids don't advance the BIGSERIAL sequence. Without setval, the benchmark's
        // submissions would take ids from 1 and clash with the primary key. ANALYZE gives the
        // planner statistics for the freshly filled table.
        work.exec(std::string("ALTER TABLE scores ADD UNIQUE (name, score, rand); ") +
                  "CREATE INDEX scores_by_rank ON scores (score DESC, id);"
                  " CREATE UNIQUE INDEX scores_by_replay ON scores (replay_hash);"
                  " SELECT setval('scores_id_seq', (SELECT max(id) FROM scores)); ANALYZE scores");
        work.commit();
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

// The reference: p50 of a trivial query on a connection of the same
// database, prepared, run and finished as the stores do with theirs.
double select_one_ms(bool postgres, const std::string& target) {
    std::vector<double> ms;
    sqlite3* db = nullptr;
    std::unique_ptr<pqxx::connection> connection;
    if (postgres)
        connection.reset(new pqxx::connection(target));
    else
        sqlite3_open(target.c_str(), &db);
    for (int i = 0; i < 2000; ++i) {
        const steady::time_point start = steady::now();
        if (postgres) {
            pqxx::work work(*connection);
            work.exec("SELECT 1");
            work.commit();
        } else {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT 1", -1, &statement, nullptr);
            sqlite3_step(statement);
            sqlite3_finalize(statement);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(steady::now() - start).count());
    }
    // For PostgreSQL db is still null, and sqlite3_close(nullptr) does nothing.
    sqlite3_close(db);
    std::nth_element(ms.begin(), ms.begin() + 1000, ms.end());
    return ms[1000];
}

double percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0;
    // The index is p times the count, clamped to the last element. With 1000 values, p = 0.99
    // gives index 990. nth_element reorders the caller's vector.
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(index), values.end());
    return values[index];
}

// failures is summed over threads and only marks the cell; per_second counts failed operations
// too.
struct case_result {
    double p50 = 0;
    double p99 = 0;
    double per_second = 0;
    long failures = 0;
};

// One thread's share of a case: operations until the deadline.
void run_thread(score_store& store, operation op, int thread, long total, steady::time_point end,
                std::vector<double>& ms, long& failures) {
    // A seed per thread keeps the threads on different offsets, names and prefixes. The unsigned
    // arithmetic wraps modulo 2³², a plain linear congruential step.
    uint32_t random = 12345u + static_cast<uint32_t>(thread) * 7919u;
    for (int i = 0; i < max_operations_per_thread && steady::now() < end; ++i) {
        random = random * 1103515245u + 12345u;
        std::string error;
        bool ok = true;
        const steady::time_point start = steady::now();
        if (op == operation::submission) {
            stored_submission s;
            // Submissions stay in the store across cases and thread counts, so thread and index
            // alone would repeat between cases. The clock suffix makes a clash with the unique
            // (name, score, rand) index unlikely.
            s.name = "s" + std::to_string(thread) + "x" + std::to_string(i) + "t" +
                     std::to_string(static_cast<long>(start.time_since_epoch().count() % 100000));
            s.score = score_of(random % 1000000 + 1);
            s.email = "bench@example.net";
            s.rand = static_cast<int>(random % 1000000);
            s.address = "127.0.0.1";
            s.time = 1800000000;
            s.check = std::string(32, 'b');
            int64_t rank = 0;
            int64_t id = 0;
            // Any add status but failed counts as done.
            ok = store.add(s, rank, id, error) != add_status::failed;
        } else if (op == operation::search || op == operation::players) {
            // Names are "b<row>": "b" and three digits match about one row
            // in a thousand; the players' list goes on after any entry.
            list_query query;
            query.kind = op == operation::search ? list_kind::name_prefix : list_kind::best_of_each;
            // The prefix runs from "b100" to "b999".
            query.name = "b" + std::to_string(100 + random % 900);
            if (op == operation::players)
                query.after = static_cast<int64_t>(random % static_cast<uint32_t>(total)) + 1;
            std::vector<hall_entry> entries;
            // Below 1000 entries an empty answer is accepted: with 10 rows, named b1 to b10, no
            // three-digit prefix matches anything.
            ok = store.list(query, 25, entries, error) && (total < 1000 || !entries.empty());
        } else {
            int64_t offset = 0;
            if (op == operation::last_page)
                offset = (total - 1) / page_size * page_size;
            else if (op == operation::any_page)
                offset = static_cast<int64_t>(random % static_cast<uint32_t>(total)) / page_size *
                         page_size;
            std::vector<hall_entry> entries;
            int64_t count = 0;
            // A page with no entries counts as a failure, since every offset here lies inside the
            // hall.
            ok = store.page(offset, page_size, entries, count, error) && !entries.empty();
        }
        // Failed operations are timed too, so they count in the percentiles.
        ms.push_back(std::chrono::duration<double, std::milli>(steady::now() - start).count());
        // Only each thread's first three failures are printed; every one is counted.
        if (!ok && ++failures <= 3)
            fprintf(stderr, "store_bench: %s\n", error.c_str());
    }
}

// All threads share one deadline, and each writes only its own slot of ms and failures, so the
// slots need no lock. They are merged after the joins.
case_result run_case(score_store& store, operation op, int threads, long total, double seconds) {
    std::vector<std::vector<double>> ms(static_cast<size_t>(threads));
    std::vector<long> failures(static_cast<size_t>(threads), 0);
    const steady::time_point begin = steady::now();
    // The seconds are turned into whole microseconds for the deadline.
    const steady::time_point end =
        begin + std::chrono::microseconds(static_cast<long>(seconds * 1e6));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            run_thread(store, op, t, total, end, ms[static_cast<size_t>(t)],
                       failures[static_cast<size_t>(t)]);
        });
    for (std::thread& w : workers)
        w.join();
    const double elapsed = std::chrono::duration<double>(steady::now() - begin).count();
    std::vector<double> all;
    case_result result;
    for (int t = 0; t < threads; ++t) {
        all.insert(all.end(), ms[static_cast<size_t>(t)].begin(), ms[static_cast<size_t>(t)].end());
        result.failures += failures[static_cast<size_t>(t)];
    }
    result.per_second = static_cast<double>(all.size()) / elapsed;
    result.p50 = percentile(all, 0.5);
    result.p99 = percentile(all, 0.99);
    return result;
}

std::string cell(const case_result& r, double reference) {
    char text[96];
    // The ratio is p50 over SELECT 1's p50: 0.20 ms against 0.05 ms prints "(4x)".
    snprintf(text, sizeof text, "%.2f / %.1f ms (%.0fx)%s", r.p50, r.p99, r.p50 / reference,
             r.failures ? " FAILURES" : "");
    return text;
}

// One store at one size: fill, upgrade, then every case. False on a failure.
bool run_size(bool postgres, long size, const options& o, postgres_cluster* cluster) {
    const std::string dir = make_scratch_dir("vexalon-store-bench");
    const std::string name = "bench_" + std::to_string(size);
    std::string target = dir + "/scores.db";
    if (postgres) {
        // Each size gets its own database named after it, dropped first in case an earlier run
        // left it behind.
        cluster->psql("postgres", "DROP DATABASE IF EXISTS " + name);
        cluster->psql("postgres", "CREATE DATABASE " + name);
        target = cluster->uri(name);
    }
    std::string error;
    const steady::time_point fill_start = steady::now();
    bool ok = postgres ? fill_postgres(target, size, error) : fill_sqlite(target, size, error);
    const double fill_s = std::chrono::duration<double>(steady::now() - fill_start).count();
    std::unique_ptr<score_store> store;
    if (postgres)
        store.reset(new postgres_store(target));
    else
        store.reset(new sqlite_store(target));
    const steady::time_point open_start = steady::now();
    // Opening upgrades the version 3 store, so open_s is the upgrade's time; the message says it
    // adds rank counts.
    ok = ok && store->open(error);
    const double open_s = std::chrono::duration<double>(steady::now() - open_start).count();
    if (!ok) {
        fprintf(stderr, "store_bench: %s\n", error.c_str());
        remove_tree(dir);
        return false;
    }
    // Measured after the upgrade, on the same file or database the cases use.
    const double reference = select_one_ms(postgres, target);
    printf(
        "\n%s, %ld entries: filled in %.1f s, upgraded (rank counts) in %.1f s;"
        " SELECT 1 p50 %.3f ms\n",
        postgres ? "PostgreSQL" : "SQLite", size, fill_s, open_s, reference);
    printf("| threads | first page | last page | any page | submission | search | players |\n");
    printf("|---|---|---|---|---|---|---|\n");
    bool clean = true;
    for (int threads : o.threads) {
        printf("| %d |", threads);
        for (operation op : operations) {
            std::vector<hall_entry> entries;
            int64_t total = 0;
            // The entry count is read again before every case, since earlier submission cases add
            // rows; the page of one entry is only there for its count.
            store->page(0, 1, entries, total, error);
            const case_result r =
                run_case(*store, op, threads, static_cast<long>(total), o.seconds);
            clean = clean && r.failures == 0;
            printf(" %s |", cell(r, reference).c_str());
            fflush(stdout);
        }
        printf("\n");
    }
    store->close();
    // The database is dropped so the next size starts empty and the cluster doesn't keep millions
    // of rows.
    if (postgres)
        cluster->psql("postgres", "DROP DATABASE IF EXISTS " + name);
    remove_tree(dir);
    return clean;
}

bool parse(int argc, char** argv, options& o) {
    // Flags come in flag-value pairs. An odd argc means an even number of arguments after the
    // program name, which the return checks, so a flag without a value is rejected.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--store" && (value == "sqlite" || value == "postgres" || value == "both")) {
            o.sqlite = value != "postgres";
            o.postgres = value != "sqlite";
        } else if (flag == "--sizes" || flag == "--threads") {
            std::vector<long> numbers;
            for (const char* at = value.c_str(); *at;) {
                char* next = nullptr;
                const long n = strtol(at, &next, 10);
                // Every number must be 1 to 10,000,000, and thread counts at most 256. Numbers are
                // separated by single commas.
                if (next == at || n < 1 || n > 10000000 || (flag == "--threads" && n > 256))
                    return false;
                numbers.push_back(n);
                at = *next == ',' ? next + 1 : next;
            }
            if (flag == "--sizes")
                o.sizes = numbers;
            else
                o.threads.assign(numbers.begin(), numbers.end());
        } else if (flag == "--seconds") {
            // atof gives 0 for text that isn't a number, which the range check rejects along with
            // anything over 30.
            o.seconds = atof(value.c_str());
            if (!(o.seconds > 0 && o.seconds <= 30))
                return false;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !o.sizes.empty() && !o.threads.empty();
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) {
        fprintf(stderr,
                "usage: store_bench [--store sqlite|postgres|both] [--sizes 10,100000,1000000]"
                " [--threads 1,8,64] [--seconds 1.5]\n");
        return 2;
    }
    printf("cells: p50 / p99 latency, (p50 as a multiple of SELECT 1's p50)\n");
    bool ok = true;
    for (long size : o.sizes) {
        if (o.sqlite)
            ok = run_size(false, size, o, nullptr) && ok;
    }
    if (o.postgres) {
        postgres_cluster cluster;
        std::string reason;
        if (!cluster.start(reason)) {
            fprintf(stderr, "store_bench: %s\n", reason.c_str());
            // When the cluster can't start, the exit code is 0 if SQLite was run and passed;
            // otherwise it is 77.
            return o.sqlite && ok ? 0 : 77;
        }
        for (long size : o.sizes)
            ok = run_size(true, size, o, &cluster) && ok;
        cluster.stop();
    }
    return ok ? 0 : 1;
}
