-- Text building: 20000 rounds of joining the numbers 0 to 149 with ";"
-- (540 characters, below the 767-character limit of a text), starting again
-- from the empty text each round; counts the rounds that built the same text
-- as the first one.
local first, s, same = "", "", 0
for r = 0, 20000 - 1 do
  s = ""
  for k = 0, 150 - 1 do s = s .. k .. ";" end
  if r == 0 then first = s end
  if s == first then same = same + 1 end
end
print(same .. " " .. s)
