// The score client and the game over screen on the real run scene, with a web client that
// the test answers.
#include "meta/Api.h"
#include "meta/GameOver.h"
#include "meta/Inventory.h"

#include "../run/RunFixture.h"
#include "FakeHttp.h"
#include "platform/Audio.h"
#include "platform/Ui.h"
#include "run/AudioManager.h"
#include "run/GameManager.h"

namespace {
// Replies in the server's format: an object whose "data" array holds one object per row, with the
// score as a number. The rank is not part of it and comes from the position in the array.
const char* const kTwoRows =
    R"({"data": [{"name": "ann", "score": 900, "ball_name": "Zei"}, {"name": "bob", "score": 800, "ball_name": "Kushage"}]})";
const char* const kOneRow = R"({"data": [{"name": "cid", "score": 1234, "ball_name": "LightStorm"}]})";
}  // namespace

// The scene and its score client are real, and only the web client is replaced. A test starts a
// request, answers it by its position in http.sent, and runs a frame so that the waiting routine
// can go on. Positions follow the order of sending, so a test must know which requests came first.
class ScoreClient : public RunFixture {
protected:
    // The server address, the web client and the log are in place before the run scene loads,
    // because the score client takes its base address from there. The base fixture goes first,
    // since the engine is used right after it.
    void SetUp() override {
        RunFixture::SetUp();
        http.gameServer = "http://127.0.0.1:9";
        engine().http = &http;
        engine().debugLog.sink = [this](const std::string& line) { log.push_back(line); };
        loadRun();
    }
    Api& api() { return component<Api>("tag:API"); }
    GameOver& over() { return component<GameOver>("tag:GameOver"); }
    GameManager& gm() { return component<GameManager>("tag:GameManager"); }
    GameObject& rows() { return *over().scoresPanelContent; }
    // The rows as "rank name ball score", without those about to go.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (GameObject* row : rows().children()) {
            // A replaced row can still be among the children until its removal is carried out, so
            // it is skipped here.
            if (row->destroyed()) continue;
            auto text = [&](const char* c) { return row->child(c)->getComponent<Text>()->text; };
            out.push_back(text("Rank") + " " + text("Name") + " " + text("BallName") + " " + text("Score"));
        }
        return out;
    }
    // A run that beat the equipped ball's record (the ball of a new player is "LightStorm").
    void recordRun(int score) {
        // SendScoreToServer sends the ball's stored record and requires newRecord, so setting
        // these two stands for having played the run.
        gm().gameData.highscoreImpulsePower = score;
        gm().newRecord = true;
    }

    FakeHttp http;
    std::vector<std::string> log;
};

// An empty ball name adds no query at all. Otherwise the name is percent-encoded, so the space,
// "&" and "=" inside it become %20, %26 and %3D and can't be taken for another parameter.
TEST_F(ScoreClient, addressesAreBasePlusPathWithTheBallFilterEncoded) {
    EXPECT_EQ(api().baseUrl, "http://127.0.0.1:9");  // the program's server replaces the content's
    EXPECT_EQ(api().userUrl, "/scores");
    struct Case { const char* ball; const char* url; } cases[] = {
        {"", "http://127.0.0.1:9/scores"},
        {"Kushage", "http://127.0.0.1:9/scores?ballname=Kushage"},
        {"Two words&x=1", "http://127.0.0.1:9/scores?ballname=Two%20words%26x%3D1"},
    };
    for (auto [ball, url] : cases) {
        http.sent.clear();
        log.clear();
        // No frame runs before the checks: starting the routine carries it as far as sending the
        // request and logging its address.
        api().startRoutine(api().GetScore([](const std::string&) {}, ball));
        ASSERT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(http.sent[0].method, "GET");
        EXPECT_EQ(http.sent[0].url, url);
        EXPECT_EQ(log, std::vector<std::string>{url});
    }
    // The list is cleared for each case, so entry 0 is the request of the last one.
    EXPECT_FLOAT_EQ(http.sent[0].timeouts.connectSeconds, 3);  // the content's settings
    EXPECT_FLOAT_EQ(http.sent[0].timeouts.replySeconds, 8);
}

TEST_F(ScoreClient, aReplyComesBackOnTheMainThreadInALaterFrameAndIsLogged) {
    std::vector<std::string> got;
    api().startRoutine(api().GetScore([&](const std::string& body) { got.push_back(body); }, ""));
    // The routine goes on waiting for as long as no reply has come, and neither calls back nor
    // gives up within these frames.
    frames(3);
    EXPECT_TRUE(got.empty());
    http.answer(0, 200, kOneRow);
    EXPECT_TRUE(got.empty()) << "the routine reads the reply in its next frame, not on the answering thread";
    frames(1);
    EXPECT_EQ(got, std::vector<std::string>{kOneRow});
    EXPECT_EQ(log, (std::vector<std::string>{"http://127.0.0.1:9/scores", kOneRow}));
}

// Covers both ways to fail: a reply with an error status, and no reply at all. The two addresses
// come first in the log because both requests are sent before either is answered.
TEST_F(ScoreClient, aFailedGetCallsNothingAndLogsTheError) {
    int calls = 0;
    api().startRoutine(api().GetScore([&](const std::string&) { ++calls; }, "Zei"));
    api().startRoutine(api().GetScore([&](const std::string&) { ++calls; }, ""));
    http.answer(0, 503, "down");
    http.unreachable(1);
    frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"http://127.0.0.1:9/scores?ballname=Zei", "http://127.0.0.1:9/scores",
                                             "HTTP/1.1 503 Error", "request failed: Connection"}));
}

// Two submissions are open at once and answered in reverse order, so each routine must follow its
// own request. The form holds the plain values, with "&" and "é" not yet encoded. The body of the
// successful POST is dropped, and the callback gets only the list that is read afterwards.
TEST_F(ScoreClient, aSuccessfulPostIsFollowedByOneGetOfTheWholeListAndAFailedOneByNone) {
    std::vector<std::string> got;
    api().startRoutine(api().SendScore("Zoé & co", 4321, "Kushage", [&](const std::string& b) { got.push_back(b); }));
    api().startRoutine(api().SendScore("ann", 5, "Zei", [&](const std::string& b) { got.push_back(b); }));
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[0].method, "POST");
    EXPECT_EQ(http.sent[0].url, "http://127.0.0.1:9/scores");
    EXPECT_EQ(http.sent[0].form, (HttpForm{{"name", "Zoé & co"}, {"score", "4321"}, {"ball_name", "Kushage"}}));
    // A submission logs nothing when it is sent, only its outcome.
    EXPECT_TRUE(log.empty());

    http.answer(1, 400, R"({"error": "name: 1 to 32 characters"})");
    frames(2);
    EXPECT_EQ(http.sent.size(), 2u) << "a failed POST reads no list";
    http.answer(0, 201, "ignored");
    frames(1);
    ASSERT_EQ(http.sent.size(), 3u);
    EXPECT_EQ(http.sent[2].method, "GET");
    // No ball filter, although the score was sent for one ball.
    EXPECT_EQ(http.sent[2].url, "http://127.0.0.1:9/scores");
    http.answer(2, 200, kOneRow);
    frames(1);
    EXPECT_EQ(got, std::vector<std::string>{kOneRow});
    EXPECT_EQ(log, (std::vector<std::string>{"HTTP/1.1 400 Error", "Form upload complete!", "http://127.0.0.1:9/scores",
                                             kOneRow}));
}

// Going over asks for the scores at once, so request 0 is always this GET in the tests that call
// Over(). The reply is handled although the time scale is 0, because the waiting routine does not
// depend on game time.
TEST_F(ScoreClient, overFreezesShowsTheResultAndAsksForTheWholeList) {
    gm().gameData.highscoreImpulsePower = 1'000'000;  // a run short of the record
    gm().score = 4321;
    over().Over();
    EXPECT_EQ(over().scoreLabel->text, "4321");
    EXPECT_EQ(engine().time.timeScale, 0);
    EXPECT_TRUE(over().content->activeSelf());
    EXPECT_TRUE(over().scorePanel->activeSelf());
    EXPECT_FALSE(over().scoresPanel->activeSelf());
    EXPECT_FALSE(over().errorMessage->activeSelf()) << "no record, no notice";
    EXPECT_FALSE(over().sendButton->interactable) << "nothing to send: the button is greyed out";
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, "http://127.0.0.1:9/scores");
    http.answer(0, 200, kTwoRows);
    frames(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1 ann Zei 900", "2 bob Kushage 800"}));

    // The views alternate, starting from the result.
    for (bool scores : {true, false, true}) {
        over().SwitchView();
        EXPECT_EQ(over().scoresPanel->activeSelf(), scores);
        EXPECT_EQ(over().scorePanel->activeSelf(), !scores);
        EXPECT_EQ(over().activeView, scores ? GameOverView::ScoresPanel : GameOverView::ScoreText);
    }
    // A run without a record sends nothing.
    over().SendScoreToServer();
    // Still just the request for the list, so nothing was sent.
    EXPECT_EQ(http.sent.size(), 1u);
    EXPECT_FALSE(over().sent);
}

TEST_F(ScoreClient, theRecordNoticeStaysFourSecondsOfRealTimeWhileTheWorldIsFrozen) {
    recordRun(2500);
    over().Over();
    EXPECT_TRUE(over().errorMessage->activeSelf());
    // 239 frames are about 3.98 s and two more make about 4.02 s, so the notice must go between
    // the two checks.
    frames(239);
    EXPECT_TRUE(over().errorMessage->activeSelf());
    EXPECT_EQ(engine().time.timeScale, 0);
    frames(2);
    EXPECT_FALSE(over().errorMessage->activeSelf());
}

// The notice sits where the leaderboard's last rows go: it leaves with the result view.
TEST_F(ScoreClient, theRecordNoticeLeavesWithTheResultView) {
    recordRun(2500);
    over().Over();
    over().SwitchView();
    EXPECT_FALSE(over().errorMessage->activeSelf());
    over().SwitchView();
    EXPECT_FALSE(over().errorMessage->activeSelf());
    // Five seconds, which is past the end of the notice's four.
    frames(300);  // its routine ends without showing it again
    EXPECT_FALSE(over().errorMessage->activeSelf());
}

// The requests come in a fixed order: 0 is the list asked for by Over(), 1 the submission and 2
// the list read after it. The score sent is the 2500 stored as the ball's record; the test never
// sets gm().score. The new list replaces the two old rows and is not added to them.
TEST_F(ScoreClient, theSendButtonSendsTheEquippedBallsRecordOnceAndReloadsTheRows) {
    gm().gameData.playerName = "Zoé";
    recordRun(2500);
    over().Over();
    http.answer(0, 200, kTwoRows);
    frames(1);
    EXPECT_TRUE(over().sendButton->interactable);
    over().SendScoreToServer();
    EXPECT_FALSE(over().sendButton->interactable) << "sent: greyed out at once";
    over().SendScoreToServer();
    ASSERT_EQ(http.sent.size(), 2u) << "one submission per run";
    EXPECT_TRUE(over().sent);
    EXPECT_EQ(http.sent[1].form, (HttpForm{{"name", "Zoé"}, {"score", "2500"}, {"ball_name", "LightStorm"}}));
    http.answer(1, 201, "");
    frames(1);
    ASSERT_EQ(http.sent.size(), 3u);
    http.answer(2, 200, R"({"data": [{"name": "Zoé", "score": 2500, "ball_name": "LightStorm"}]})");
    frames(1);
    EXPECT_EQ(shown(), std::vector<std::string>{"1 Zoé LightStorm 2500"});
}

// The run counts as sent from the moment of the attempt, whatever its outcome. Two requests in all
// means no second submission, and no reading of the list after the failed one.
TEST_F(ScoreClient, aFailedSubmissionCannotBeRetriedAndLeavesTheRows) {
    recordRun(2500);
    over().Over();
    http.answer(0, 200, kTwoRows);
    frames(1);
    over().SendScoreToServer();
    http.unreachable(1);
    frames(2);
    EXPECT_FALSE(over().sendButton->interactable);
    over().SendScoreToServer();
    EXPECT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1 ann Zei 900", "2 bob Kushage 800"}));
}

// A reply is taken as a whole or not at all. The bad ones are no JSON, no "data", a "data" that is
// not an array, a row with fields missing, a score given as text, and a score too large for a
// 32-bit int. A valid empty array is different: it is an answer, and it clears the rows.
TEST_F(ScoreClient, anUnreadableReplyKeepsTheRowsAndAnEmptyListClearsThem) {
    over().Over();
    http.answer(0, 200, kTwoRows);
    frames(1);
    const std::vector<std::string> before = shown();
    for (const char* bad : {"<html>busy</html>", "{}", R"({"data": {}})", R"({"data": [{"name": "x"}]})",
                            R"({"data": [{"name": "x", "score": "12", "ball_name": "Zei"}]})",
                            R"({"data": [{"name": "x", "score": 99999999999, "ball_name": "Zei"}]})"}) {
        over().PopulateScorePanel(bad);
        frames(1);
        EXPECT_EQ(shown(), before) << bad;
    }
    over().PopulateScorePanel(R"({"data": []})");
    frames(1);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(rows().children().empty());
}

// Replies are not matched to the order of their requests, so the one handled last fills the panel
// even if it was asked for first.
TEST_F(ScoreClient, theLastReplyHandledWinsAndRowsPastTheBoxStayHidden) {
    recordRun(10);
    over().Over();
    over().SendScoreToServer();
    http.answer(1, 201, "");
    frames(1);
    std::string many = R"({"data": [)";
    // The comma goes before all but the first object, because JSON allows none after the last.
    for (int i = 0; i < 20; ++i) many += (i ? "," : "") + std::string(R"({"name": "p", "score": 1, "ball_name": "Zei"})");
    many += "]}";
    http.answer(2, 200, many);  // the reload after the POST answers first,
    frames(1);
    http.answer(0, 200, kOneRow);  // the first request last: it wins
    frames(1);
    EXPECT_EQ(shown(), std::vector<std::string>{"1 cid LightStorm 1234"});
    over().PopulateScorePanel(many);
    frames(1);
    int visible = 0;
    // activeSelf() adds 1 for a visible row. All 20 rows are built, and the 12 past the eighth are
    // inactive.
    for (GameObject* row : rows().children()) visible += row->activeSelf();
    EXPECT_EQ(rows().children().size(), 20u);
    EXPECT_EQ(visible, 8);  // the box holds eight rows
}

// The list request after the POST is still open when its game over screen is destroyed. Its
// routine belongs to the surviving client and still gets the reply, so the callback has to cope
// with a panel that is gone. The rows checked at the end are those of the new scene, which has
// asked for nothing.
TEST_F(ScoreClient, aReplyAfterTheRunSceneIsGoneTouchesNothing) {
    recordRun(10);
    over().Over();
    over().SendScoreToServer();
    http.answer(1, 201, "");
    frames(1);
    engine().loadScene("SampleScene");  // "Play again"
    frames(2);
    http.answer(2, 200, kOneRow);  // the reload runs on the client, which outlives the scene
    frames(2);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(engine().countWithTag("API"), 1) << "a reloaded scene keeps one score client";
}

TEST_F(ScoreClient, goingToTheMenuUnfreezesAndStopsTheMusic) {
    over().Over();
    frames(1);
    // Taken before leaving, so that the same source can be checked afterwards.
    AudioSource& music = *component<AudioManager>("tag:AudioManager").find("GameOver")->source;
    EXPECT_TRUE(music.isPlaying()) << "the screen's music starts with it";
    over().GoToMenu();
    // No frame has run since GoToMenu, so the call itself must restore the time scale and stop the
    // music. Left at 0, the freeze would carry on into the menu.
    EXPECT_EQ(engine().time.timeScale, 1);
    EXPECT_FALSE(music.isPlaying());
}
