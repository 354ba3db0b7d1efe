-- The same work as scripts/structs.txt. Usage: lua5.4 structs.lua [calls [timed]]
local body = {x = 0.0, y = 0.0, vx = 1.5, vy = -0.5, hits = 0}

local function Run()
    body.x = 0.0
    body.y = 100.0
    body.hits = 0
    for i = 0, 9999 do
        body.x = body.x + body.vx
        body.y = body.y + body.vy
        if body.y < 0.0 then
            body.y = 100.0
            body.hits = body.hits + 1
        end
    end
    return body.hits + body.x
end

dofile((arg[0]:match("^(.*)/") or ".") .. "/driver.lua")(Run)
