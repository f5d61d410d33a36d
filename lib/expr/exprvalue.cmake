# The script value and its readings.
tr2l_sources(tr2l_results exprvalue.cpp exprvalue_readings.cpp)
