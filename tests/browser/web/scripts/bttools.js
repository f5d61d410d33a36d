// Stand-in of the page tools script: nothing the pages call on load.
window.lomCalls = window.lomCalls || [];
