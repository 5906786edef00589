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
    // `sync`: the SQLite setting, or none for the default.
    explicit ServiceProcess(const std::string& database, const char* sync = nullptr) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(INKROLL_SCORES_BINARY, INKROLL_SCORES_BINARY, "--port", "0", "--rate", "0", "--quiet", "--database",
                  database.c_str(), sync ? "--sqlite-sync" : nullptr, sync, static_cast<char*>(nullptr));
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

// With SQLite, both ways of acknowledging (the default one and the one that waits for the disk).
TEST_P(ScoreServiceProcessTest, killedAndRestartedItLosesNoAcknowledgedScore) {
    const std::vector<const char*> syncs =
        GetParam() == Storage::sqlite ? std::vector<const char*>{nullptr, "full"} : std::vector<const char*>{nullptr};
    for (const char* sync : syncs) {
        SCOPED_TRACE(sync ? sync : "default");
        TestDatabase db(GetParam());
        SKIP_WITHOUT(db);
        std::vector<int> acknowledged;
        {
            ServiceProcess service(db.setting(), sync);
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
        ServiceProcess again(db.setting(), sync);
        auto res = again.client().Get("/scores");
        ASSERT_TRUE(res && res->status == 200);
        const auto data = nlohmann::json::parse(res->body)["data"];
        ASSERT_EQ(data.size(), acknowledged.size());
        for (std::size_t i = 0; i < data.size(); ++i)
            EXPECT_EQ(data[i]["score"], acknowledged[acknowledged.size() - 1 - i]);
    }
}
