#pragma once
// Enters the AI pilot's creatable class in the object factory's table:
// "CPlaneAI" (local only; a pilot's configuration names it as a controller).
namespace AI
{
void registerPlaneAIClasses();
} // namespace AI
