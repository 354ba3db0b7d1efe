-- The same work as scripts/strings.txt. Usage: lua5.4 strings.lua [calls [timed]]
local function Run()
    local text = ""
    local same = 0
    for i = 0, 199 do
        local part = string.format("%d,", i)
        text = text .. part
        if part == "7," then
            same = same + 1
        end
    end
    return #text + same
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
