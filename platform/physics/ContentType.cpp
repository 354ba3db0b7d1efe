/*
 * Reads a number through an aeroplane's type, with 0 standing for a null pointer.
 */
#include "platform/physics/ContentType.h"

#include "platform/physics/Aeroplane.h"

namespace Kestrin
{
int32_t CContentType::getContentType(const CAeroplane* aeroplane)
{
    return aeroplane ? static_cast<int32_t>(aeroplane->getType().contentType) : 0;
}
} // namespace Kestrin
