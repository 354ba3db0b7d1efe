-- The same work as scripts/switch.txt (Lua has no switch: the same tests
-- as a chain). Usage: lua5.4 switch.lua [calls [timed]]
local function Run()
    local total = 0
    for i = 0, 9999 do
        local k = i % 9
        if k == 0 then total = total + 3
        elseif k == 1 then total = total - 1
        elseif k == 2 then total = total + i
        elseif k == 3 then total = total - 2
        elseif k == 4 then total = total + 5
        elseif k == 5 then total = total - i
        elseif k == 6 then total = total + 7
        elseif k == 7 then total = total & 65535
        else total = total + 1
        end
    end
    return total
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
