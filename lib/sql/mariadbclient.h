// The MariaDB client library, loaded when a script first reaches a database,
// so that a run that never does maps neither it nor the TLS and compression
// libraries it brings.
//
// mariaDbClient() loads the system's libmariadb.so.3 once and gives its
// functions; it raises "MariaDB client library not available: ..." with the
// loader's reason when the library or one of the functions is missing. The
// library stays loaded until the program ends.
#pragma once

#include <mysql.h>

struct MariaDbClient {
  decltype(&mysql_init) init;
  decltype(&mysql_options) options;
  decltype(&mysql_real_connect) realConnect;
  decltype(&mysql_close) close;
  decltype(&mysql_errno) errorNumber;
  decltype(&mysql_error) error;
  decltype(&mysql_real_query) realQuery;
  decltype(&mysql_store_result) storeResult;
  decltype(&mysql_free_result) freeResult;
  decltype(&mysql_field_count) fieldCount;
  decltype(&mysql_affected_rows) affectedRows;
  decltype(&mysql_field_seek) fieldSeek;
  decltype(&mysql_fetch_field) fetchField;
  decltype(&mysql_num_fields) numFields;
  decltype(&mysql_num_rows) numRows;
  decltype(&mysql_fetch_row) fetchRow;
  decltype(&mysql_fetch_lengths) fetchLengths;
};

const MariaDbClient& mariaDbClient();
