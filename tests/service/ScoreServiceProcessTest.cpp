// The service as a program: killed without warning and started again, it has every score it
// acknowledged.
#include "ServiceStores.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

namespace {

// inkroll-scores on a free loopback port; reads the port from its first line.
class ServiceProcess {
public:
    // `options`: more of the service's options.
    explicit ServiceProcess(const std::string& database, const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = {INKROLL_SCORES_BINARY, "--port", "0", "--rate", "0", "--quiet", "--database", database};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execv(INKROLL_SCORES_BINARY, argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        char line[256] = {};
        if (!std::fgets(line, sizeof line, in) || std::sscanf(line, "inkroll-scores: listening on http://127.0.0.1:%d", &port_) != 1)
            ADD_FAILURE() << "no port in: " << line;
        std::fclose(in);
    }
    ~ServiceProcess() { kill(); }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace

class ScoreServiceProcessTest : public testing::TestWithParam<Storage> {};
INSTANTIATE_TEST_SUITE_P(Both, ScoreServiceProcessTest, testing::Values(Storage::sqlite, Storage::postgres),
                         storageName);

// With SQLite, both ways of acknowledging (the default one and the one that waits for the disk),
// and with logs so short that the writes move from one file to the other and back
// many times among the scores.
TEST_P(ScoreServiceProcessTest, killedAndRestartedItLosesNoAcknowledgedScore) {
    using Options = std::vector<std::string>;
    const std::vector<Options> cases =
        GetParam() == Storage::sqlite
            ? std::vector<Options>{{}, {"--sqlite-sync", "full"}, {"--sqlite-log-frames", "16"},
                                   {"--sqlite-sync", "full", "--sqlite-log-frames", "16"}}
            : std::vector<Options>{{}};
    for (const Options& options : cases) {
        SCOPED_TRACE(testing::PrintToString(options));
        TestDatabase db(GetParam());
        SKIP_WITHOUT(db);
        std::vector<int> acknowledged;
        {
            ServiceProcess service(db.setting(), options);
            auto client = service.client();
            for (int i = 1; i <= 60; ++i) {
                auto res = client.Post("/scores",
                                       "name=p" + std::to_string(i) + "&score=" + std::to_string(i) + "&ball_name=Zei",
                                       "application/x-www-form-urlencoded");
                ASSERT_TRUE(res && res->status == 201) << i;
                acknowledged.push_back(i);
            }
            service.kill();  // no chance to close the database
        }
        ServiceProcess again(db.setting());
        auto res = again.client().Get("/scores");
        ASSERT_TRUE(res && res->status == 200);
        const auto data = nlohmann::json::parse(res->body)["data"];
        ASSERT_EQ(data.size(), acknowledged.size());
        for (std::size_t i = 0; i < data.size(); ++i)
            EXPECT_EQ(data[i]["score"], acknowledged[acknowledged.size() - 1 - i]);
    }
}
