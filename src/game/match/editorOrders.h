#pragma once

// Adding an order where the plan editor's selection stands, as the planning screen's order commands
// do.

class Order;

/// Inserts the order after the editor's selected order and selects it; the order is deleted when
/// the selection has no plan or orders may not be added now (the match's editing guard, which may
/// first move the clock and the selection, or the manager's disableMostOrders).
void addOrderAtEditorSelection(Order* order);
