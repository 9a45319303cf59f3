#pragma once
// Describes this folder's types to the inspector (idempotent).
namespace lc {

void registerMissionTypes();

}  // namespace lc
