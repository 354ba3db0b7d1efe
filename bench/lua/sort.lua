-- The same work as scripts/sort.txt. Usage: lua5.4 sort.lua [calls [timed]]
local values = {}

local function Run()
    for i = 0, 9999 do
        values[i] = i ~ 15
    end
    for i = 1, 9999 do
        local key = values[i]
        local j = i - 1
        while j >= 0 and values[j] > key do
            values[j + 1] = values[j]
            j = j - 1
        end
        values[j + 1] = key
    end
    return values[1] + values[5000] * 2 + values[9999] * 3
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
