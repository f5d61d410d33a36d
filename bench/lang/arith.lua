-- 10^7 rounds of integer arithmetic: a counter stepping by 7 modulo 1000,
-- its triple less 1500 summed.
local s, k = 0, 0
for i = 0, 10000000 - 1 do
  k = k + 7
  if k >= 1000 then k = k - 1000 end
  s = s + k * 3 - 1500
end
print(s)
