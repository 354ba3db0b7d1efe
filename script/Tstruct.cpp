#include "script/Tstruct.h"

#include "script/MethodRef.h"

CCtstruct::CCtstruct() : CCStruct("tstruct", 0, 8)
{
    addMember(makeSharedCCfloat(), "x");
    addMember(makeSharedCCfloat(), "y");
    addMember(makeSharedCCfloat(), "z");
    addMemberRef(nullptr, makeHashedName("length"),
                 std::make_shared<CDirectStructMethod<STstruct, float>>("tstruct::length", &STstruct::length));
    ScriptValue ten{};
    ten.m_uPayload = 10;
    ten.m_uKind = VK_INT;
    addMemberRef(nullptr, makeHashedName("sum"),
                 std::make_shared<CDirectStructMethod<STstruct, float, float, float>>("tstruct::sum", &STstruct::sum, std::vector<ScriptValue>{ten}));
}
