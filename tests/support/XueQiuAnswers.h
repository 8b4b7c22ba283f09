// Answers of the XueQiu service that more than one fake of it gives.
#pragma once
#include "tests/support/FakeHttpServer.h"

// The service's answer to a quote request without a session cookie.
inline FakeResponse XueQiuNoSessionAnswer() {
  FakeResponse denied = FakeResponse::Json(
      "{\"error_description\":\"遇到错误，请刷新页面或者重新登录帐号后再试\","
      "\"error_uri\":\"/v5/stock/realtime/quotec.json\",\"error_data\":null,"
      "\"error_code\":\"400016\"}");
  denied.Status = 400;
  return denied;
}
