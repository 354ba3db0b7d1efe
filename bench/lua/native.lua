-- The same kind of work as scripts/native.txt: a native function of the
-- interpreter's library reached through an object and called with two
-- arguments (max(i, 2) is i here, as the script's sum is).
-- Usage: lua5.4 native.lua [calls [timed]]
local point = {sum = math.max}

local function Run()
    local sum = 0.0
    for i = 2, 10001 do
        sum = sum + point.sum(i, 2)
    end
    return sum
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
