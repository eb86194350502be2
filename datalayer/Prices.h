#pragma once
// Proposed prices for sales lines, and the quick adds with which a saved
// delivery note records the customer and products it names.
// Models, specifications and names are matched without letter case.

#include <QString>

// The unit price SysParas.PriceSource proposes for a product and customer:
// "出厂价", "销售价1" .. "销售价5" from the product; "最近该产品售价" /
// "最近该客户售价" the latest positive price on a non-void sales line (to this
// customer); "客户关联产品价格" the product's column named by the customer's
// FPRICESTYLE. Empty when nothing is proposed (the caller keeps its value).
QString GetProductPrice(const QString& model, const QString& specification, const QString& customer);

// The latest positive second-unit price of the product on a non-void sales line.
QString GetLastPrice2(const QString& model, const QString& specification);

// A new name becomes a visible customer, last in the class with the lowest id;
// a known name (customer or supplier) gets its address, phone, fax and contact
// refreshed, except that an empty value never replaces a stored one. False
// when there is no class or the write fails.
bool SaveCustomerQuick(const QString& name, const QString& code, const QString& address, const QString& phone,
                       const QString& fax, const QString& contact);

// Inserts the product (no prices) under the product class with the lowest id
// unless its model plus specification or its product code is known already.
// True when a product was inserted.
bool SaveProductQuick(const QString& code, const QString& name, const QString& model, const QString& specification,
                      const QString& unit);
