#pragma once
// A store that carries a damage part of its own: the store's init, then the
// damage part's, and the damage part's uninit before the store's. The
// damage part answers for the store's hits; the store class reads its own
// keys after this init.
#include "objects/Damage.h"

namespace SimulationSystem
{
template <class TStore, class TDamagePart>
class TDamagedStore : public TStore, public TDamagePart, public IDamageHolder
{
public:
    using TStore::TStore;

    // The store's result; the damage part is set up in any case.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override
    {
        const bool result = TStore::init(reader, attributes);
        TDamagePart::init(reader, this);
        return result;
    }
    using TDamagePart::init;
    bool uninit() override
    {
        TDamagePart::uninit();
        return TStore::uninit();
    }
    CDamage* getDamage() override { return this; }
};
} // namespace SimulationSystem
