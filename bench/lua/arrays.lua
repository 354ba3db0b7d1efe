-- The same work as scripts/arrays.txt. Usage: lua5.4 arrays.lua [calls [timed]]
local values = {}

local function Run()
    for i = 0, 9999 do
        values[i] = i * 3 + 1
    end
    local sum = 0
    for i = 0, 9999 do
        sum = sum + values[i]
    end
    return sum
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
