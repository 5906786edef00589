#pragma once
// Ownership state of a shop item; saved as its number, so the values never change.

enum class ItemState : int { Buyable = 0, Selected = 1, Selectable = 2 };
