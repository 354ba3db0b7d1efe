#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace inputinterface
{
class InputBuffer;
class IControlValue;
} // namespace inputinterface

namespace AI
{
// The seven head-look axes a player's crew member gets on a ground or
// aerostat AI: each registered as a stick axis with its curve file, in the
// order the caller gives.
namespace HeadControls
{
// The curve file of a head axis ("" for none).
const char* curveOf(int32_t controlId);

// Registers each of `ids` with `buffer` and stores it in `items` by its id.
void registerAxes(inputinterface::InputBuffer& buffer, std::vector<inputinterface::IControlValue*>& items,
                  std::span<const int32_t> ids);
} // namespace HeadControls
} // namespace AI
