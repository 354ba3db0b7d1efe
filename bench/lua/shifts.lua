-- The same work as scripts/shifts.txt. Usage: lua5.4 shifts.lua [calls [timed]]
local function Run()
    local x = 12345
    for i = 0, 9999 do
        x = x ~ (x << 3)
        x = x ~ (x >> 5)
        x = x & 16777215
    end
    return x
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
