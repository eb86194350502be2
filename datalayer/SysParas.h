#pragma once
// The process-wide record of the logged-in user, the product titles, the
// paths and the system parameters.

#include <QString>

struct TSysParas {
    // The logged-in user, written by the login.
    QString UserName;
    QString UserID;
    QString IfAdmin;  // "1" for administrators
    QString Password; // the stored password value

    // Fixed product titles.
    QString SoftName = QStringLiteral("禾岚科技 - 电线行业管理系统");
    QString SimpName = QStringLiteral("禾岚电线行业管理系统");
    QString EngName = QStringLiteral("TORVA WIRE MANAGEMENT");
    QString Version;

    // Paths, with a trailing "/".
    QString ExePath;
    QString Sys32Path;
    QString UPDATEDATE;

    // System parameters.
    QString BackUpDate; // "上次保存数据库的日期": day of the last backup, yyyy-MM-dd

    // Number patterns of quantities, prices, amounts and weights.
    QString qtyround = QStringLiteral("#0.00");
    QString priceround = QStringLiteral("#0.00");
    QString jineround = QStringLiteral("#0.00");
    QString weighrround = QStringLiteral("#0.00");
};

extern TSysParas SysParas;
