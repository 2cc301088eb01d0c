#pragma once

// Adding an order where the plan editor's selection stands, as the planning screen's order commands
// do: the tutorial and unit gates, the match's editing guard, then the order (built only once every
// gate passed) inserted at the selection and selected, and the plan's layers recomputed.

#include <functional>

class Order;

/// Where an add-order operation may go on.
struct OrderGates
{
   /// While disableMostOrders is set the operation goes on only when "$tutDontDisableOrder" equals
   /// this word (case ignored); null for no name gate.
   const char* nameWord = nullptr;
   /// The selection must name an edge.
   bool needsEdge = false;
   /// Refused for a hostage unit, and for a unit whose datablock sets autoCOS.
   bool refusedForHostage = false;
   bool refusedForAutoCOS = false;
   /// Refused while disableMostOrders is set...
   bool refusedWhileDisabled = false;
   /// ...or allowed then only while this console variable is true.
   const char* allowedWhileDisabledBy = nullptr;
   /// "citStepCall" with this step after adding, while "gcmIsTutorial" is true.
   const char* tutorialStep = nullptr;
};

/// Runs the sequence; false when a gate stopped it (nothing was built) or the plan dropped the order.
bool addOrderAtEditorSelection(const OrderGates& gates, const std::function<Order*()>& make);
/// The sequence for an order built already, refused while disableMostOrders is set; the order is
/// deleted when it is refused.
void addOrderAtEditorSelection(Order* order);
