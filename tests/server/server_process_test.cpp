// The program vexalon-scores itself as a child process: its options, its
// start as root, the secret's warning and privacy, and a SIGTERM that lets
// the request under way finish and closes the store with nothing lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "server/server_options.h"
#include "server/sqlite_store.h"
#include "server_test_support.h"

// The test process's own environment; start copies it for the child, minus the secret variable.
extern char** environ;

namespace {

// Reads a whole file in 4096-byte pieces and returns its bytes, or an empty string when it cannot
// be opened, so a missing file and an empty one look the same. It is used to poll a child's
// standard-error file and to copy the program to another folder.
std::string read_file(const std::string& path) {
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}

// True when stat succeeds on the path, whatever kind of entry it is; the tests use it for store
// files, the verifier's marker and the write-ahead log.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The sleep between polls; 1500 rounds of 20 ms give the 30 s bound of the waiting loops below.
void nap_ms(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

// One run of the program with its standard error in a file.
class server_process {
public:
    // Kills and reaps a child still running, so a test that stops at a failed assertion leaves no
    // server behind; pid_ is -1 once a wait has reaped the child, so nothing is signalled after
    // that.
    ~server_process() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Starts `program` (the build's vexalon-scores when empty).
    bool start(const std::vector<std::string>& arguments, const std::string& err_path,
               const std::vector<std::string>& extra_env = {}, const std::string& program = "") {
        // Kept so wait_for_port and err read the very file the child writes to.
        err_path_ = err_path;
        // posix_spawn does not search PATH, so argv[0] doubles as the full path of the program to
        // run.
        std::vector<std::string> args = {program.empty() ? VEXALON_SCORES_BINARY : program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        // argv and envp point into the buffers of args and env, which must stay alive and
        // unresized until posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<std::string> env;
        // The secret variable is left out so the runner's own environment cannot pick the child's
        // secret; a test that wants one passes it in extra_env. 21 is the length of
        // "VEXALON_SCORE_SECRET=", so the name must match in full up to the equals sign.
        for (char** e = environ; *e; ++e) {
            if (strncmp(*e, "VEXALON_SCORE_SECRET=", 21) != 0)
                env.push_back(*e);
        }
        // Added after the copied ones, as NAME=value strings.
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard error goes to err_path, truncated so each run starts with an empty file and
        // wait_for_port cannot read an earlier run's start-up line; standard output is thrown
        // away.
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns an error number rather than setting errno; 0 means the child was
        // created.
        const int spawned =
            posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }
    // Waits (up to 30 s) for the start-up line and reads the port from it.
    int wait_for_port() {
        for (int i = 0; i < 1500; ++i) {
            const std::string text = read_file(err_path_);
            const size_t at = text.find("on http://127.0.0.1:");
            if (at != std::string::npos)
                return atoi(text.c_str() + at + 20);
            // A child that ends before printing the line is reaped here, its status kept in
            // status_ for wait_exit, and pid_ cleared so the destructor does not kill it.
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return -1;
            }
            nap_ms(20);
        }
        return -1;
    }
    // Waits (up to 30 s) for the program to end; its exit status, or -1.
    int wait_exit() {
        // Already reaped by wait_for_port: the stored status answers. A child ended by a signal
        // gives -1, as WIFEXITED is false.
        if (pid_ <= 0)
            return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
        // On the 30 s timeout pid_ stays set, so the destructor still kills and reaps the child.
        for (int i = 0; i < 1500; ++i) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
            }
            nap_ms(20);
        }
        return -1;
    }
    // Sends the signal to the running child; the tests call it only after wait_for_port has given
    // a port.
    void signal(int number) { kill(pid_, number); }
    std::string err() const { return read_file(err_path_); }

private:
    // -1 when no child runs or after it has been reaped; every use checks for it before signalling
    // or waiting, except signal.
    pid_t pid_ = -1;
    // The wait status from waitpid, read with WIFEXITED and WEXITSTATUS.
    int status_ = 0;
    std::string err_path_;
};

// Each test gets a fresh scratch folder, removed afterwards with everything in it.
class server_process_test : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_scratch_dir("vexalon-process");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_tree(dir_); }
    // --allow-root lets the tests run under root too; port 0 lets the system choose a free port,
    // which the start-up line then reports; the store lives in the scratch folder.
    std::vector<std::string> base_args() {
        return {"--allow-root", "--listen", "127.0.0.1:0", "--db", "sqlite:" + dir_ + "/s.db"};
    }
    std::string dir_;
};

// Started without --allow-root, the program must exit with status 1 before it creates the store
// file.
TEST_F(server_process_test, as_root_it_refuses_to_start_unless_told_to) {
    if (geteuid() != 0)
        GTEST_SKIP() << "not running as root: the refusal cannot be seen";
    server_process server;
    ASSERT_TRUE(server.start({"--listen", "127.0.0.1:0", "--db", "sqlite:" + dir_ + "/s.db"},
                             dir_ + "/err"));
    EXPECT_EQ(server.wait_exit(), 1);
    EXPECT_NE(server.err().find("refusing to run as root"), std::string::npos) << server.err();
    EXPECT_FALSE(exists(dir_ + "/s.db")) << "the store was made before the refusal";
}

// Each case gets its own error file. Exit status 1 or 2 is accepted, and only the 16-character
// prefix "vexalon-scores: " of the message is checked, not its wording.
TEST_F(server_process_test, bad_options_end_it_with_one_line) {
    const std::vector<std::vector<std::string>> cases = {
        {"--listen", "127.0.0.1"}, {"--listen", "h:70000"},
        {"--rate-limit", "-1"},    {"--db", "mongodb://x"},
        {"--frobnicate", "1"},     {"--db"},
        {"--per-address", "0"},    {"--max-connections", "x"},
        {"--refused-limit", "-5"}, {"--trust-proxy", "proxy.example.org"},
    };
    int i = 0;
    for (const std::vector<std::string>& arguments : cases) {
        // --allow-root goes first so that, under root, the refusal comes from the bad option and
        // not from the root check.
        std::vector<std::string> args = {"--allow-root"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        server_process server;
        ASSERT_TRUE(server.start(args, dir_ + "/err" + std::to_string(i)));
        const int status = server.wait_exit();
        EXPECT_TRUE(status == 1 || status == 2) << arguments[0] << ": " << status;
        const std::string err = server.err();
        EXPECT_EQ(err.compare(0, 16, "vexalon-scores: "), 0) << err;
        ++i;
    }
}

// The first run sits in its own block so its server is gone before the second one starts.
TEST_F(server_process_test, the_default_secret_is_warned_about_and_no_secret_is_ever_printed) {
    // The built-in default: a warning, and the default itself nowhere.
    {
        server_process server;
        ASSERT_TRUE(server.start(base_args(), dir_ + "/err_default"));
        const int port = server.wait_for_port();
        ASSERT_GT(port, 0) << server.err();
        httplib::Client client("127.0.0.1", port);
        // Only a reply is asserted here; the point is that the default secret takes part in a
        // request and still never shows in the log.
        ASSERT_TRUE(client.Get(
            ("/score.php?" + game_query("Ann", 10, "", 1, VEXALON_SCORE_SECRET_DEFAULT)).c_str()));
        server.signal(SIGTERM);
        EXPECT_EQ(server.wait_exit(), 0);
        const std::string err = server.err();
        EXPECT_NE(err.find("warning: using the game's built-in check secret"), std::string::npos)
            << err;
        // The default secret's text must not appear in standard error.
        EXPECT_EQ(err.find(VEXALON_SCORE_SECRET_DEFAULT), std::string::npos) << err;
    }
    // A secret of its own from a file: accepted submissions, refused ones,
    // and not a trace of it in the output.
    const std::string own = "Own$ecret7";
    // The secret file is written owner-only, with a trailing line feed the server has to strip.
    ASSERT_TRUE(write_text_file(dir_ + "/secret", own + "\n", 0600));
    std::vector<std::string> args = base_args();
    args.push_back("--secret-file");
    args.push_back(dir_ + "/secret");
    server_process server;
    ASSERT_TRUE(server.start(args, dir_ + "/err_own"));
    const int port = server.wait_for_port();
    ASSERT_GT(port, 0) << server.err();
    httplib::Client client("127.0.0.1", port);
    // Accepted with the server's own secret, refused with 400 when signed with the built-in one,
    // and the refusal does not echo the secret back.
    EXPECT_EQ(client.Get(("/score.php?" + game_query("Bob", 20, "", 2, own)).c_str())->status, 200);
    httplib::Result refused = client.Get(
        ("/score.php?" + game_query("Bob", 20, "", 3, VEXALON_SCORE_SECRET_DEFAULT)).c_str());
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(refused->body.find(own), std::string::npos);
    // A path with a line feed in it cannot forge a line of the log.
    EXPECT_EQ(client.Get("/x%0A127.0.0.9%20GET%20/forged%20200")->status, 404);
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait_exit(), 0);
    const std::string err = server.err();
    EXPECT_EQ(err.find("warning"), std::string::npos) << err;
    EXPECT_EQ(err.find(own), std::string::npos) << err;
    // No "check=" anywhere means the query string is left out of the log.
    EXPECT_EQ(err.find("check="), std::string::npos) << "the query was logged: " << err;
    EXPECT_EQ(err.find("\n127.0.0.9"), std::string::npos) << err;
    EXPECT_NE(err.find("127.0.0.1 GET /x?127.0.0.9 GET /forged 200 404\n"), std::string::npos)
        << err;

    // A secret of the wrong length: its length is said, not its text.
    ASSERT_TRUE(write_text_file(dir_ + "/secret", "short7\n", 0600));
    server_process wrong;
    ASSERT_TRUE(wrong.start(args, dir_ + "/err_wrong"));
    EXPECT_EQ(wrong.wait_exit(), 1);
    EXPECT_NE(wrong.err().find("has 6 characters"), std::string::npos) << wrong.err();
    EXPECT_EQ(wrong.err().find("short7"), std::string::npos) << wrong.err();
}

// The verifier touches "started" beside itself (dirname of $0 is the scratch folder), sleeps a
// second, then prints a passing result and P29's submission.
TEST_F(server_process_test, sigterm_answers_the_request_under_way_and_loses_nothing) {
    // A verifier that says it has started, then takes its time; the replay
    // carries P29's submission.
    ASSERT_TRUE(write_text_file(dir_ + "/verifier",
                                "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\nsleep 1\n"
                                "echo \"score 300, passes 9, state hash matches\"\n"
                                "echo \"submission " +
                                    replay_submission("P29", 300, 29, "Term1nate!") + "\"\n",
                                0755));
    std::vector<std::string> args = base_args();
    // With --rate-limit 0 the thirty submissions from one address below all have to get 200;
    // --quiet keeps request lines out of the error file.
    args.insert(args.end(), {"--verifier", dir_ + "/verifier", "--rate-limit", "0", "--quiet"});
    server_process server;
    ASSERT_TRUE(server.start(args, dir_ + "/err", {"VEXALON_SCORE_SECRET=Term1nate!"}));
    const int port = server.wait_for_port();
    ASSERT_GT(port, 0) << server.err();
    httplib::Client client("127.0.0.1", port);
    // Players P0 to P29 with scores 10 to 300, so P29's 300 is the top score and its replay
    // matches that submission.
    for (int i = 0; i < 30; ++i) {
        httplib::Result result = client.Get(
            ("/score.php?" + game_query("P" + std::to_string(i), 10 * (i + 1), "", i, "Term1nate!"))
                .c_str());
        ASSERT_TRUE(result && result->status == 200) << i;
    }
    int replay_status = 0;
    // The upload runs on its own thread because it blocks while the verifier sleeps; its 20 s read
    // timeout is far past that 1 s sleep.
    std::thread replay([&] {
        httplib::Client uploader("127.0.0.1", port);
        uploader.set_read_timeout(20, 0);
        // Items are name, content, file name and content type; the replay's content is arbitrary,
        // since the script verifier never reads it.
        httplib::MultipartFormDataItems items = {{"name", "P29", "", ""},
                                                 {"replay", "any", "best.vxr", ""}};
        httplib::Result result = uploader.Post("/replay", items);
        replay_status = result ? result->status : -1;
    });
    // Waits up to 30 s for the marker, so SIGTERM lands while the verifier is running and not
    // before the upload reaches the server.
    for (int i = 0; i < 1500 && !exists(dir_ + "/started"); ++i)
        nap_ms(20);
    ASSERT_TRUE(exists(dir_ + "/started")) << "the verifier never started";
    server.signal(SIGTERM);
    // Joined before wait_exit so the reply to the upload is in hand when the exit is judged.
    replay.join();
    EXPECT_EQ(replay_status, 200) << "the request under way was cut off";
    EXPECT_EQ(server.wait_exit(), 0) << server.err();
    EXPECT_NE(server.err().find("stopped, the store is closed"), std::string::npos) << server.err();
    // Closed cleanly: the write-ahead log folded back into the file.
    EXPECT_FALSE(exists(dir_ + "/s.db-wal")) << "the store was left open";
    // Reopens the closed store in the test process: the replay added no row (still 30), and P29
    // leads the first page marked as verified.
    sqlite_store store(dir_ + "/s.db");
    std::string error;
    ASSERT_TRUE(store.open(error)) << error;
    std::vector<hall_entry> entries;
    int64_t total = 0;
    ASSERT_TRUE(store.page(0, 100, entries, total, error)) << error;
    EXPECT_EQ(total, 30);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, "P29");
    EXPECT_TRUE(entries[0].verified);
}

// The relative path is taken against the test's working folder, which the child inherits; the
// process id keeps parallel runs from sharing the folder.
TEST_F(server_process_test, a_verifier_named_relative_to_the_servers_folder_is_found) {
    // The verifier starts in its data folder, so a path relative to the
    // server's own folder has to reach it from there too.
    const std::string relative = "relative-verifier-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(relative.c_str(), 0755), 0);
    ASSERT_TRUE(write_text_file(relative + "/verifier",
                                "#!/bin/sh\necho \"score 300, passes 9, state hash matches\"\n"
                                "echo \"submission " +
                                    replay_submission("Rel", 300, 7, "Relat1ve!!") + "\"\n",
                                0755));
    // --verifier-data names a folder other than the working one, so the verifier does not start
    // where the relative path was written.
    ASSERT_EQ(mkdir((dir_ + "/data").c_str(), 0755), 0);
    std::vector<std::string> args = base_args();
    args.insert(args.end(), {"--verifier", relative + "/verifier", "--verifier-data",
                             dir_ + "/data", "--rate-limit", "0", "--quiet"});
    server_process server;
    ASSERT_TRUE(server.start(args, dir_ + "/err", {"VEXALON_SCORE_SECRET=Relat1ve!!"}));
    const int port = server.wait_for_port();
    ASSERT_GT(port, 0) << server.err();
    httplib::Client client("127.0.0.1", port);
    httplib::Result sent =
        client.Get(("/score.php?" + game_query("Rel", 300, "", 7, "Relat1ve!!")).c_str());
    ASSERT_TRUE(sent && sent->status == 200);
    // The upload sends only the replay, with no name item.
    httplib::MultipartFormDataItems items = {{"replay", "any", "best.vxr", ""}};
    httplib::Result result = client.Post("/replay", items);
    // Removed before the assertions so a failing one cannot leave the folder behind.
    remove_tree(relative);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_NE(result->body.find("confirmed"), std::string::npos) << result->body;
}

TEST_F(server_process_test, confirmed_only_keeps_unconfirmed_scores_off_the_main_table) {
    // Two runs with separate stores, one without --confirmed-only and one with it.
    for (bool confirmed_only : {false, true}) {
        std::vector<std::string> args = base_args();
        const std::string db = dir_ + (confirmed_only ? "/only.db" : "/all.db");
        args.insert(args.end(), {"--db", "sqlite:" + db, "--quiet"});
        if (confirmed_only)
            args.push_back("--confirmed-only");
        server_process server;
        ASSERT_TRUE(server.start(args, db + ".err", {"VEXALON_SCORE_SECRET=C0nfirmed!"}));
        const int port = server.wait_for_port();
        ASSERT_GT(port, 0) << server.err();
        httplib::Client client("127.0.0.1", port);
        httplib::Result answer =
            client.Get(("/score.php?" + game_query("Pat", 990, "", 4, "C0nfirmed!")).c_str());
        ASSERT_TRUE(answer && answer->status == 200);
        // With the option on, the answer says that only confirmed scores are listed, and Pat's
        // unconfirmed row is absent from the main page.
        EXPECT_EQ(answer->body.find("lists only scores confirmed") != std::string::npos,
                  confirmed_only);
        httplib::Result page = client.Get("/");
        ASSERT_TRUE(page && page->status == 200);
        EXPECT_EQ(page->body.find(">Pat</td>") == std::string::npos, confirmed_only) << page->body;
        // Found by a search either way.
        httplib::Result found = client.Get("/search?name=pat");
        ASSERT_TRUE(found && found->status == 200);
        EXPECT_NE(found->body.find(">Pat</td>"), std::string::npos) << found->body;
        server.signal(SIGTERM);
        EXPECT_EQ(server.wait_exit(), 0) << server.err();
    }
}

// A stand-in browser build in `folder`: the two pages the server checks for.
bool make_web_folder(const std::string& folder) {
    return mkdir(folder.c_str(), 0755) == 0 &&
           write_text_file(folder + "/play.html", "<p>play here</p>") &&
           write_text_file(folder + "/watch.html", "<p>watch here</p>");
}

// Every bad --web setting must end the program with status 2 and exactly one line of error, before
// the store file is created.
TEST_F(server_process_test, a_bad_web_folder_ends_it_with_one_line_and_status_2) {
    ASSERT_TRUE(make_web_folder(dir_ + "/good"));
    ASSERT_EQ(mkdir((dir_ + "/no_watch").c_str(), 0755), 0);
    ASSERT_TRUE(write_text_file(dir_ + "/no_watch/play.html", "x"));
    ASSERT_EQ(mkdir((dir_ + "/no_play").c_str(), 0755), 0);
    ASSERT_TRUE(write_text_file(dir_ + "/no_play/watch.html", "x"));
    ASSERT_TRUE(write_text_file(dir_ + "/file", "x"));
    struct row {
        std::vector<std::string> arguments;
        const char* says;
    };
    const row rows[] = {
        {{"--web", dir_ + "/missing"}, "No such file or directory"},
        {{"--web", dir_ + "/file"}, "is not a folder"},
        {{"--web", dir_ + "/no_watch"}, "has no readable watch.html"},
        {{"--web", dir_ + "/no_play"}, "has no readable play.html"},
        {{"--web", std::string()}, "--web takes the folder of the browser build"},
        {{"--web", dir_ + "/good", "--no-web"}, "--web and --no-web cannot go together"},
        {{std::string("--web")}, "--web needs a value"},
    };
    int i = 0;
    for (const row& r : rows) {
        std::vector<std::string> args = base_args();
        args.insert(args.end(), r.arguments.begin(), r.arguments.end());
        server_process server;
        ASSERT_TRUE(server.start(args, dir_ + "/web_err" + std::to_string(i++)));
        EXPECT_EQ(server.wait_exit(), 2) << r.says;
        const std::string err = server.err();
        EXPECT_EQ(err.compare(0, 16, "vexalon-scores: "), 0) << err;
        EXPECT_NE(err.find(r.says), std::string::npos) << err;
        // The only line feed is the last character, so the message is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    EXPECT_FALSE(exists(dir_ + "/s.db")) << "the store was made before the refusal";
}

// The program is copied into bin/ of the scratch folder so that share/vexalon/web next to it is
// the build it finds on its own.
TEST_F(server_process_test, the_build_installed_beside_the_program_is_served_unless_turned_off) {
    // The installed layout: bin/vexalon-scores and share/vexalon/web.
    ASSERT_EQ(mkdir((dir_ + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "/share").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "/share/vexalon").c_str(), 0755), 0);
    ASSERT_TRUE(make_web_folder(dir_ + "/share/vexalon/web"));
    ASSERT_TRUE(make_web_folder(dir_ + "/other"));
    // The other folder's play.html is rewritten so its page can be told apart from the installed
    // one.
    ASSERT_TRUE(write_text_file(dir_ + "/other/play.html", "<p>the other build</p>"));
    const std::string program = dir_ + "/bin/vexalon-scores";
    ASSERT_TRUE(write_text_file(program, read_file(VEXALON_SCORES_BINARY), 0755));
    struct row {
        std::vector<std::string> arguments;
        int status;
        const char* play;
    };
    const row rows[] = {
        {{}, 200, "<p>play here</p>"},
        {{"--web", dir_ + "/other"}, 200, "<p>the other build</p>"},
        {{std::string("--no-web")}, 404, "does not serve the game for the browser"},
    };
    int i = 0;
    for (const row& r : rows) {
        std::vector<std::string> args = base_args();
        // Each row gets its own store, w0 to w2, added after the one in base_args; i is
        // incremented only after the name is built.
        args.insert(args.end(),
                    {"--quiet", "--db", "sqlite:" + dir_ + "/w" + std::to_string(i) + ".db"});
        args.insert(args.end(), r.arguments.begin(), r.arguments.end());
        server_process server;
        ASSERT_TRUE(server.start(args, dir_ + "/web_run" + std::to_string(i++),
                                 {"VEXALON_SCORE_SECRET=W3bBuild!!"}, program));
        const int port = server.wait_for_port();
        ASSERT_GT(port, 0) << server.err();
        httplib::Client client("127.0.0.1", port);
        httplib::Result play = client.Get("/play");
        ASSERT_TRUE(play);
        EXPECT_EQ(play->status, r.status);
        EXPECT_NE(play->body.find(r.play), std::string::npos) << play->body;
        // The start-up message names a served build exactly when /play answers 200.
        EXPECT_EQ(server.err().find("serving the browser build from") != std::string::npos,
                  r.status == 200)
            << server.err();
        server.signal(SIGTERM);
        EXPECT_EQ(server.wait_exit(), 0) << server.err();
    }
}

// Five rounds, each bounded by the 30 s waits, since a lost stop only shows up now and then.
TEST_F(server_process_test, sigterm_right_after_the_start_line_still_stops_it) {
    // The start-up line comes just before the server begins to serve: a stop
    // asked for in between must not be lost. A few rounds, each bounded.
    for (int round = 0; round < 5; ++round) {
        server_process server;
        ASSERT_TRUE(server.start(base_args(), dir_ + "/err" + std::to_string(round),
                                 {"VEXALON_SCORE_SECRET=Qu1ckStop!"}));
        ASSERT_GT(server.wait_for_port(), 0) << server.err();
        server.signal(SIGTERM);
        EXPECT_EQ(server.wait_exit(), 0) << "round " << round << ": " << server.err();
    }
}

// The second server must fail with status 1 and a standard error holding exactly one line naming
// the port and the cause.
TEST_F(server_process_test, a_second_server_on_the_same_port_fails_and_says_why) {
    server_process first;
    ASSERT_TRUE(first.start(base_args(), dir_ + "/err_first", {"VEXALON_SCORE_SECRET=P0rtTaken!"}));
    const int port = first.wait_for_port();
    ASSERT_GT(port, 0) << first.err();
    std::vector<std::string> args = {"--allow-root", "--listen",
                                     "127.0.0.1:" + std::to_string(port), "--db",
                                     "sqlite:" + dir_ + "/second.db"};
    server_process second;
    ASSERT_TRUE(second.start(args, dir_ + "/err_second", {"VEXALON_SCORE_SECRET=P0rtTaken!"}));
    EXPECT_EQ(second.wait_exit(), 1);
    const std::string err = second.err();
    const std::string line = "vexalon-scores: cannot listen on 127.0.0.1:" + std::to_string(port) +
                             ": address already in use\n";
    EXPECT_EQ(err, line) << err;
    // The first one still serves, alone.
    httplib::Client client("127.0.0.1", port);
    // The first server keeps answering on the shared port after the second one failed.
    httplib::Result result = client.Get("/");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait_exit(), 0) << first.err();
}

// The stored submission carries an email address; the store and, when present, its -wal and -shm
// files must have mode 0600.
TEST_F(server_process_test, the_database_with_the_addresses_is_readable_by_its_owner_only) {
    server_process server;
    ASSERT_TRUE(server.start(base_args(), dir_ + "/err", {"VEXALON_SCORE_SECRET=Pr1vateDb!"}));
    const int port = server.wait_for_port();
    ASSERT_GT(port, 0) << server.err();
    httplib::Client client("127.0.0.1", port);
    httplib::Result stored =
        client.Get(("/score.php?" + game_query("Ann", 10, "ann@x.org", 1, "Pr1vateDb!")).c_str());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->status, 200);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat info;
        const std::string path = dir_ + "/s.db" + suffix;
        if (stat(path.c_str(), &info) != 0) {
            // Only the -wal and -shm files may be missing; the main file must exist.
            EXPECT_NE(*suffix, '\0') << "no database file";
            continue;
        }
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait_exit(), 0) << server.err();
}

TEST(server_options_test, listen_addresses_read_host_and_port) {
    struct row {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const row rows[] = {
        {"127.0.0.1:8076", true, "127.0.0.1", 8076},
        {"[::1]:80", true, "::1", 80},
        {":9000", true, "127.0.0.1", 9000},
        {"0.0.0.0:0", true, "0.0.0.0", 0},
        {"localhost", false, "", 0},
        {"h:65536", false, "", 0},
        {"h:8o", false, "", 0},
        {"h:", false, "", 0},
        {"h:-1", false, "", 0},
    };
    for (const row& r : rows) {
        std::string host;
        // Host and port are compared only on accepted rows.
        int port = -1;
        EXPECT_EQ(parse_listen(r.text, host, port), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(host, r.host) << r.text;
            EXPECT_EQ(port, r.port) << r.text;
        }
    }
}

// parse_server_options on the program's name and `arguments`, as main gets them.
bool parse_words(std::vector<std::string> arguments, server_options& options, std::string& error) {
    arguments.insert(arguments.begin(), "vexalon-scores");
    std::vector<char*> argv;
    for (std::string& word : arguments)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    return parse_server_options(static_cast<int>(arguments.size()), argv.data(), options, error);
}

TEST(server_options_test, the_command_line_is_read_option_by_option_with_one_line_of_reason) {
    struct row {
        std::vector<std::string> arguments;
        const char* error;  // empty: accepted
    };
    // A unique prefix stands for its option, so "--conf" is --confirmed-only and "--max-h" is
    // reported as --max-headers.
    const row rows[] = {
        {{"--listen", "0.0.0.0:9000", "--quiet", "--rate-limit=5", "--confirmed-only"}, ""},
        {{"--max-upload", "2048", "--web", "w", "--verifier-data=d", "--trust-proxy", "::1"}, ""},
        {{"--conf", "--per-address", "3"}, ""},  // a unique prefix stands for its option
        {{"-h"}, ""},
        {{"--db"}, "--db needs a value"},
        {{"--quiet", "--verify-seconds"}, "--verify-seconds needs a value"},
        {{"--bogus"}, "--bogus: unknown option (see --help)"},
        {{"stray"}, "stray: unknown option (see --help)"},
        {{"--rate-limit", "x"}, "--rate-limit takes a whole number from 0 to 1000000"},
        {{"--max-h", "3"}, "--max-headers takes a whole number from 4 to 1000"},
        {{"--max-upload", "10"}, "--max-upload takes a number of bytes from 1024 to 1073741824"},
        {{"--listen", "nowhere"}, "--listen takes HOST:PORT"},
        {{"--trust-proxy", "proxy.example"}, "--trust-proxy takes a numeric address"},
        {{"--web="}, "--web takes the folder of the browser build, not ''"},
    };
    for (const row& r : rows) {
        server_options options;
        std::string error;
        const bool accepted = parse_words(r.arguments, options, error);
        const std::string said = r.arguments.empty() ? "" : r.arguments[0];
        EXPECT_EQ(accepted, r.error[0] == '\0') << said << ": " << error;
        // Only the start of the message is compared; for accepted rows the expected text is empty,
        // so zero characters are compared.
        EXPECT_EQ(error.compare(0, strlen(r.error), r.error), 0) << said << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // What the accepted lines set.
    server_options options;
    std::string error;
    // Checks what the accepted words set; --quiet was not given, so quiet stays false.
    ASSERT_TRUE(parse_words({"--listen", "0.0.0.0:9000", "--rate-limit=5", "--conf", "--max-upload",
                             "2048", "--web", "w"},
                            options, error))
        << error;
    EXPECT_EQ(options.host, "0.0.0.0");
    EXPECT_EQ(options.port, 9000);
    EXPECT_EQ(options.per_minute, 5);
    EXPECT_TRUE(options.confirmed_only);
    EXPECT_EQ(options.max_body_bytes, 2048);
    EXPECT_EQ(options.web_dir, "w");
    EXPECT_FALSE(options.quiet);
}

TEST(server_options_test, the_secret_comes_from_the_file_then_the_environment_then_the_build) {
    // The variable's value is saved first and restored at the end, so the test leaves the process
    // environment as it found it.
    const char* saved = getenv("VEXALON_SCORE_SECRET");
    const std::string saved_value = saved ? saved : "";
    const std::string dir = make_scratch_dir("vexalon-options");
    server_options options;
    std::string secret;
    bool is_default = false;
    std::string error;

    // With no file and no variable the built-in secret is used and is_default is set.
    unsetenv("VEXALON_SCORE_SECRET");
    ASSERT_TRUE(load_secret(options, secret, is_default, error)) << error;
    EXPECT_EQ(secret, VEXALON_SCORE_SECRET_DEFAULT);
    EXPECT_TRUE(is_default);

    setenv("VEXALON_SCORE_SECRET", "FromEnv123", 1);
    ASSERT_TRUE(load_secret(options, secret, is_default, error)) << error;
    EXPECT_EQ(secret, "FromEnv123");
    EXPECT_FALSE(is_default);

    // Only the first line of the file is used, with its "\r\n" removed; a file named here wins
    // over the variable set above.
    ASSERT_TRUE(write_text_file(dir + "/s", "FromFile12\r\nsecond line\n"));
    options.secret_file = dir + "/s";
    ASSERT_TRUE(load_secret(options, secret, is_default, error)) << error;
    EXPECT_EQ(secret, "FromFile12");

    // A file that cannot be read is an error, and no fallback to the variable is made.
    options.secret_file = dir + "/missing";
    EXPECT_FALSE(load_secret(options, secret, is_default, error));
    EXPECT_NE(error.find("cannot read the secret file"), std::string::npos) << error;

    options.secret_file.clear();
    // Every secret accepted in these tests has ten characters, while this eleven-character value
    // is refused, with its length named.
    setenv("VEXALON_SCORE_SECRET", "eleven_char", 1);
    EXPECT_FALSE(load_secret(options, secret, is_default, error));
    EXPECT_NE(error.find("has 11 characters"), std::string::npos) << error;

    if (saved)
        setenv("VEXALON_SCORE_SECRET", saved_value.c_str(), 1);
    else
        unsetenv("VEXALON_SCORE_SECRET");
    remove_tree(dir);
}

}  // namespace
