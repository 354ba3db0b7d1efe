#pragma once
// The shipped Pipit registered again under another type number (the
// numbers in between are more copies; shipped types from that number on
// step aside), with changes to its physics type, for the rules the
// aircraft keeps by type number; the shipped types come back when it goes.
#include "PlaneTestHost.h"

#include "platform/physics/AeroplaneType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace aircraft_test
{
class CPipitAsType
{
public:
    CPipitAsType(int32_t number, const std::function<void(Kestrin::SAeroplaneType&)>& change = {})
    {
        Kestrin::CAeroplaneTypes& types = Kestrin::CAeroplaneTypes::instance();
        Kestrin::SAeroplaneType type = *types.getType(1);
        if (types.getTypesTotal() >= number)
        {
            std::vector<Kestrin::SAeroplaneType> kept;
            for (int32_t i = 1; i < number; ++i)
                kept.push_back(*types.getType(i));
            types.clear();
            for (const Kestrin::SAeroplaneType& t : kept)
                types.addType(t);
        }
        while (types.getTypesTotal() < number - 1)
        {
            type.className = "PipitFiller" + std::to_string(types.getTypesTotal() + 1);
            types.addType(type);
        }
        type.className = "PipitTipped";
        if (change)
            change(type);
        this->number = types.addType(type);
    }
    ~CPipitAsType()
    {
        Kestrin::CAeroplaneTypes::instance().clear();
        std::string error;
        Kestrin::CAeroplaneTypes::instance().loadTypes((shippedData() / "Physics").c_str(), error);
    }
    CPipitAsType(const CPipitAsType&) = delete;
    CPipitAsType& operator=(const CPipitAsType&) = delete;
    // The shipped Pipit's configuration naming this type, with a replacement.
    static std::string config(const std::string& from = "", const std::string& to = "")
    {
        std::string text = shippedConfig("pipit");
        replace(text, "plane_class = \"Pipit\"", "plane_class = \"PipitTipped\"");
        if (!from.empty())
            replace(text, from, to);
        return text;
    }
    static std::string shippedWith(const char* type, const std::string& from, const std::string& to)
    {
        std::string text = shippedConfig(type);
        replace(text, from, to);
        return text;
    }
    int32_t number = 0;

private:
    static void replace(std::string& text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
};
} // namespace aircraft_test
