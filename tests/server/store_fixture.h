// What the store cases share: entries, claims and replays made up for a test,
// and the fixture that opens an empty store of either kind (SQLite in a file,
// PostgreSQL in the cluster the test binary starts, skipped with the reason
// when it cannot run here).
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "server/score_store.h"

enum class store_kind { sqlite, postgres };

// A check value of the entry's own (the store compares it, it does not
// compute it).
std::string check_of(const std::string& name, int score, int rand);
// A submission as the server would store it.
stored_submission entry(const std::string& name, int score, int rand, int64_t time = 1000,
                        const std::string& email = "");
// The claim a replay of that submission carries.
replay_claim claim(const std::string& name, int score, int rand);
// A replay's bytes with zero and high bytes in them, and a hash of its own.
std::string replay_bytes(int n);
std::string hash_of(int n);
// The name of a parameter of the store cases.
std::string store_kind_name(const ::testing::TestParamInfo<store_kind>& info);

class store_test : public ::testing::TestWithParam<store_kind> {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new store object on the case's database, opened.
    std::unique_ptr<score_store> open_store();
    // Every entry (up to 1000), best first, and the total.
    std::vector<hall_entry> all(int64_t& total);
    // Adds `s`, expecting `expected`; returns the rank the store gave.
    int64_t add(const stored_submission& s, add_status expected);
    // Adds `s` as a new entry; returns its id.
    int64_t add_id(const stored_submission& s);
    // Runs SQL on the case's database by hand, beside the store, as an
    // administrator would; true when it worked.
    bool run_sql(const std::string& sql);

    std::string dir_;
    std::string db_;
    std::unique_ptr<score_store> store_;
};
