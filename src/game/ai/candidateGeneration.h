#pragma once

// Candidate plans for one unit: a look-ahead against an opposing candidate, the rated cells turned
// into plans toward the best of them, and the fallbacks (no-hope, hyper-aggressive and wandering
// plans) when none can be made. The default unit AI files them under the unit.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "platform/types.h"

class Charon;
class GamePlayer;
class ObjectiveInfo;
class Plan;
class PlanCandidateSet;
class TurnState;

/// Fills 'output' with the unit's candidate plans, best green score first, fallbacks after. The
/// turn state is the planner's copy; the unit and its team mates are given a plan standing where
/// they are and the opposing units their candidate plan of this variant, in that copy.
/// 'attemptsPerVariant' caps the plan builds per run; 'variantLimit' caps the variants (-1 none).
/// 'flag' changes nothing.
void generateBackupPlans(Charon* planner, Vector<StrongRefPtr<Plan>>& output, S32 unitId,
                         TurnState* turnState, const PlanCandidateSet& opposing, S32 plansPerVariant,
                         S32 attemptsPerVariant, S32 variantLimit, bool flag, const ObjectiveInfo& objective);

/// Makes the candidates of unit 'unitIndex' of the list (the planner's sub-step) against the
/// opposing set and appends them to the unit's entry of 'output' (made when missing), at most
/// UnitPlanCandidates::kMaxPlans. A fog AI type of the unit's objective replaces its type for this
/// planning only.
void DefaultUnitAI(Charon* planner, const Vector<GamePlayer*>& units, S32 unitIndex,
                   const PlanCandidateSet& opposing, TurnState* turnState, S32 plansPerVariant,
                   S32 attemptsPerVariant, S32 variantLimit, bool flag, PlanCandidateSet& output);
