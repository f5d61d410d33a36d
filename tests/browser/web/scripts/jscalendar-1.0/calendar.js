// Stand-in of jscalendar: the setup names an input field and a display
// area that exist.
window.lomCalls = window.lomCalls || [];
var Calendar = {};
