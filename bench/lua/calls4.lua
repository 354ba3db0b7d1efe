-- The same work as scripts/calls4.txt. Usage: lua5.4 calls4.lua [calls [timed]]
local function mix(a, b, c, d)
    return a * b + c - d
end

local function Run()
    local total = 0
    for i = 0, 9999 do
        total = mix(i, 3, total, 7) & 65535
    end
    return total
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
