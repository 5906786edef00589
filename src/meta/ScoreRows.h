#pragma once
// Leaderboard rows, shared by the game over screen and the world record panel: one clone of a
// row template per entry, children "Score", "Name", "BallName" and "Rank" carrying text labels,
// stacked downwards from the top of their container in the order of the reply.

#include "meta/ScoreData.h"

class GameObject;
struct Template;

// Replaces the rows under `content` with those of the reply. A reply that is not a list keeps
// the rows there were and returns false.
bool showScores(GameObject& content, const Template& row, const std::string& reply);

// Fills one row; pos is the 1-based rank shown.
void DisplayScore(GameObject& scoreInstance, const ScoreData& scoreData, int pos);
