-- The same work as scripts/floats.txt. Usage: lua5.4 floats.lua [calls [timed]]
local function Run()
    local x = 0.5
    local v = 0.0
    local sum = 0.0
    for i = 0, 9999 do
        v = v * 0.99 + x * 0.01
        x = x * 1.0001 - v * 0.0002
        sum = sum + v / (x + 1.5)
    end
    return sum
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
