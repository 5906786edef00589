/*
 * Asks the shared inventory to fill this object with entries at Start, and to forget them when the
 * panel is disabled.
 */
#include "meta/InventoryPanel.h"

#include "meta/Inventory.h"
#include "platform/Engine.h"

void InventoryPanel::describe(Describe<InventoryPanel>& d) { d.method("GoToMenu", &InventoryPanel::GoToMenu); }

void InventoryPanel::Start() { engine().require<Inventory>("Inventory").PopulateItems(gameObject()); }

void InventoryPanel::OnDisable() {
    auto* inventory = engine().mayFind<Inventory>("Inventory");
    // The inventory may be gone by now or point at another panel, whose entries must stay.
    if (inventory && inventory->inventoryPanel == &gameObject()) inventory->ForgetEntries();
}

void InventoryPanel::GoToMenu() { engine().loadScene("Menu"); }
