/*
 * Runs the end-of-run screen: Start hides it and finds the score client, Over freezes time, shows
 * it and requests the leaderboard, and GoToMenu restores time and leaves. Replies come back later
 * through replyHandler and fill the rows in PopulateScorePanel. Start must come before Over, since
 * api is null until then. Sending depends on two flags, the GameManager's newRecord and this
 * screen's sent.
 */
#include "meta/GameOver.h"

#include "meta/Api.h"
#include "meta/Inventory.h"
#include "meta/ScoreRows.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "progress/GameData.h"
#include "run/AudioManager.h"
#include "run/GameManager.h"

#include <stdexcept>

void GameOver::describe(Describe<GameOver>& d) {
    d.field("content", &GameOver::content)
        .field("scorePanel", &GameOver::scorePanel)
        .field("scoresPanel", &GameOver::scoresPanel)
        .field("errorMessage", &GameOver::errorMessage)
        .field("scoresPanelContent", &GameOver::scoresPanelContent)
        .field("scoreUITemplate", &GameOver::scoreUITemplate)
        .field("scoreLabel", &GameOver::scoreLabel)
        .field("sendButton", &GameOver::sendButton)
        .field("sent", &GameOver::sent)
        .method("Over", &GameOver::Over)
        .method("SwitchView", &GameOver::SwitchView)
        .method("SendScoreToServer", &GameOver::SendScoreToServer)
        .method("GoToMenu", &GameOver::GoToMenu);
}

void GameOver::Start() {
    if (!content || !scorePanel || !scoresPanel || !errorMessage || !scoresPanelContent || !scoreUITemplate)
        throw std::runtime_error("GameOver on \"" + gameObject().path() +
                                 "\" needs content, scorePanel, scoresPanel, errorMessage, scoresPanelContent "
                                 "and scoreUITemplate");
    // The two views are set while their root is being hidden, so Over has only to show content for
    // the result view to appear.
    scorePanel->setActive(true);
    scoresPanel->setActive(false);
    content->setActive(false);
    api = &engine().require<Api>("API");
}

std::function<void(const std::string&)> GameOver::replyHandler() {
    // self_ is owned by this screen alone, and the handler holds it weakly. Once the screen is
    // destroyed lock() yields null and the reply is dropped, where a captured `this` would dangle.
    return [self = std::weak_ptr<GameOver*>(self_)](const std::string& data) {
        if (auto screen = self.lock()) (*screen)->PopulateScorePanel(data);
    };
}

void GameOver::Over() {
    startRoutine(api->GetScore(replyHandler(), ""));
    engine().time.timeScale = 0;
    content->setActive(true);
    const GameManager& gm = engine().require<GameManager>("GameManager");
    if (scoreLabel) scoreLabel->text = std::to_string(gm.score);
    const bool newRecord = gm.newRecord;
    // sent is checked too, so calling Over again after a send leaves the button off.
    showSendable(newRecord && !sent);
    errorMessage->setActive(newRecord);
    if (newRecord) startRoutine(HideError());
}

void GameOver::SwitchView() {
    // Taken before anything changes, as activeView is updated last. Going back to the result view
    // does not bring the notice back.
    const bool toScores = activeView == GameOverView::ScoreText;
    // The record notice belongs to the result view; over the leaderboard it would cover rows.
    if (toScores) errorMessage->setActive(false);
    scorePanel->setActive(!toScores);
    scoresPanel->setActive(toScores);
    activeView = toScores ? GameOverView::ScoresPanel : GameOverView::ScoreText;
}

int GameOver::recordOf(const GameData& data, const std::string& ballName) {
    // Pairs each ball name with the GameData member holding its record: "Zei" reads
    // highscoreGravityPower. A new ball needs an entry here, or its record reads as 0.
    const std::pair<const char*, int GameData::*> fields[] = {
        {"Zei", &GameData::highscoreGravityPower},         {"Bambata", &GameData::highscoreBouncePower},
        {"Babushka", &GameData::highscoreLinePower},       {"MobyDick", &GameData::highscoreJetpackPower},
        {"JahwisJoy", &GameData::highscoreInvinsiblePower}, {"LightStorm", &GameData::highscoreImpulsePower},
        {"Romulan", &GameData::highscoreCreatorPower},     {"Kushage", &GameData::highscoreTeleportationPower},
    };
    for (const auto& [name, field] : fields)
        if (ballName == name) return data.*field;
    return 0;
}

void GameOver::SendScoreToServer() {
    GameManager& gm = engine().require<GameManager>("GameManager");
    const BallItem* ball = engine().require<Inventory>("Inventory").equipedBall;
    // Checked before the sent and newRecord tests, so a missing ball throws even when there is
    // nothing to send.
    if (!ball) throw std::runtime_error("sending a score needs an equipped ball in the Inventory");
    const std::string ballName = ball->powerScriptName;
    // The score sent is the ball's saved record, not gm.score.
    const int score = recordOf(gm.gameData, ballName);
    if (sent || !gm.newRecord) return;
    startRoutine(api->SendScore(gm.gameData.playerName, score, ballName, replyHandler()));
    // Set as soon as the request starts, not when the reply arrives, so a second click during the
    // wait posts nothing.
    sent = true;
    showSendable(false);
}

void GameOver::showSendable(bool sendable) {
    if (sendButton) sendButton->interactable = sendable;
}

void GameOver::PopulateScorePanel(const std::string& data) {
    // Unlike clearing first, reading first keeps the last good rows when a reply is not a list.
    if (!showScores(*scoresPanelContent, *scoreUITemplate, data))
        engine().debugLog.write("the score service's reply is not a list of scores; the rows stay");
}

void GameOver::GoToMenu() {
    // Over set the scale to 0; without this line the menu would start frozen.
    engine().time.timeScale = 1;
    engine().loadScene("Menu");
    if (auto* am = engine().findObjectOfType<AudioManager>()) am->Stop("GameOver");
}

// The world is frozen on this screen, so the notice counts real time.
Routine GameOver::HideError() {
    // SwitchView may have hidden the notice during the wait; hiding it again changes nothing.
    co_await waitRealSeconds(4);
    errorMessage->setActive(false);
}
