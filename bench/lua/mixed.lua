-- The same work as scripts/mixed.txt. Usage: lua5.4 mixed.lua [calls [timed]]
local function Run()
    local total = 0.0
    local n = 3
    for i = 0, 9999 do
        total = total + (i * 0.5 + n)
        n = (n * 7 + i) % 1000
        total = total - n / 4.0
    end
    return total
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
