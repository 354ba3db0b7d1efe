#pragma once
// The base of a batch handler class: a new handler is one of the same
// class, and an item of it takes TDerived::kItemSize bytes.
#include "ballistics/BatchHandler.h"

#include <cstdint>

namespace SimulationSystem
{
template <class TDerived> class TBatchHandlerClass : public CBatchHandler
{
public:
    using CBatchHandler::CBatchHandler;
    CBatchHandler* create(CBatchFactory* factory, CBatchPool* pool) override { return new TDerived(factory, pool); }
    int32_t getItemSize() const override { return TDerived::kItemSize; }
};
} // namespace SimulationSystem
