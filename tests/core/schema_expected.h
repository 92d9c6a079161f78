#pragma once
// Reference lists for checking an installed database, written down from the
// documented table layouts rather than from the C++ definition list.

// Every table of the database: master data and settings, bill headers and
// lines, payments, stock and logs, templates and the data module's twins.
static const char* const kExpectedTables[] = {
    // master data and settings
    "wzdm", "wzdml", "gfdm", "xfdm", "name", "department", "ck", "units", "color", "region",
    "sfk", "rmb", "base", "base1", "mycompany", "bom", "userunit", "empowers", "empowers_temp",
    "function_limited", "function_name",
    // bill headers and lines
    "in_name", "in_all", "buy1_name", "buy1_all", "togf_name", "togf_all", "show_name", "show_all",
    "reshow_name", "reshow_all", "toxf_name", "toxf_all", "out_name", "out_all", "turn_name",
    "turn_all", "chg_name", "chg_all", "bad_name", "bad_all", "loan_name", "loan_all",
    "check_name", "check_all",
    // payments, receipts, other income and expenses, stock, delete log
    "in_fk", "show_sk", "zj2_in_all", "zj2_out_all", "in_tk", "kc_name_all", "kc_lastnum",
    "delete_mx", "show_tk", "togf_fk", "toxf_fk", "togf_sk",
    // bill editor templates
    "in1", "buy1", "togf1", "show1", "toxf1", "reshow1", "bad1", "chg1", "out1", "turn1", "loan1",
    "check1",
    // query results
    "in_cx", "buy1_cx", "togf_cx", "show_cx", "reshow_cx", "toxf_cx", "out_cx", "turn_cx",
    "bad_cx", "chg_cx", "loan_cx", "check_cx", "in_fk_cx", "show_sk_cx",
    // journals
    "in_lsz", "out_lsz", "show_lsz", "turn_lsz", "chg_lsz",
    // settlement
    "in_fktemp", "show_sktemp", "in_fk1", "show_sk1", "in_fk_mx", "show_sk_mx", "un_fk", "un_sk",
    "un_fk1", "un_fk2", "un_sk1", "un_sk2", "zj2_in", "zj2_out",
    // stock reports
    "kc_mx", "kc_name", "temp", "kc_money", "kc_alarm",
    // report staging and results
    "in_alltemp", "show_alltemp", "out_alltemp", "tj_in1", "tj_out1", "tj_show1", "gfdm_mx",
    "xfdm_mx", "gfdm_total", "xfdm_total", "in_price", "show_price", "margin_xf", "margin_xf1",
    "margin_xf2", "margin_xf3", "margin_xf4", "temp1", "bomtemp", "nametemp", "in_price1",
    // twins and lists kept by the data module
    "gfdmtemp", "xfdmtemp", "wzdmtemp", "toxf_temp", "buy1_alltemp", "reshow_alltemp",
    "show_ls_name", "size", "material",
};

// The stored lines of the bill kinds, each ending with its line number.
static const char* const kLineTables[] = {
    "in_all", "buy1_all", "togf_all", "show_all", "reshow_all", "toxf_all", "out_all", "turn_all",
    "chg_all", "bad_all", "loan_all", "check_all",
};

// Goods, in the order of the goods table.
static const char* const kWzdmColumns[] = {
    "code", "name", "type", "short", "shape", "units", "area", "ck_inprice", "jj_inprice",
    "ck_show", "jj_show", "rate_show", "rate_in", "store_up", "store_down", "alarm_point",
    "store_num", "information", "comment", "txm_code", "pz_code", "trademark", "drug", "term",
    "production", "alarm_point_hight", "produce_ph", "rate_jg", "pf_show", "hw_code", "units2",
    "num2", "tax_rate_show",
};

// Stock-in bill lines, in the order the save writes them.
static const char* const kInAllColumns[] = {
    "code", "date1", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "store", "wz_money",
    "tax_money", "all_money", "buy1_code", "rate", "type1", "line_no",
};

// The stock-in bill's editor template, in grid order.
static const char* const kIn1Columns[] = {
    "wz_code", "wz_name", "wz_type", "wz_unit", "hw_code", "wz_num", "wz_price", "wz_money",
    "tax_rate", "tax_money", "all_money", "remark", "code", "a2", "rate", "jg_rate", "jg_money",
    "store", "n_code",
};

// Running stock per goods and warehouse.
static const char* const kKcNameAllColumns[] = {
    "code1", "wz_name", "wz_type", "wz_unit", "num", "store",
};
