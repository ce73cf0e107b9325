-- The empty template wallet "Default.ENU": the six wallet tables and the built-in
-- card templates. A new wallet starts as a byte copy of it. It holds no cards, card
-- values or categories (those are encrypted under a key that exists only after the
-- first password) and no "pwd" or "StoreId" meta data, so every copy connects without
-- a password and receives its own store identifier on its first connection.

BEGIN;

CREATE TABLE Card (
    id INTEGER PRIMARY KEY,
    Cat_Id INTEGER,
    Template TEXT,
    Name TEXT,
    Icon INTEGER,
    IconPath TEXT,
    Notes TEXT,
    TextColor TEXT,
    BackColor TEXT,
    IsFavorite INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE CardData (
    Card_Id INTEGER,
    Field_Id INTEGER,
    Value TEXT
);

CREATE TABLE Category (
    id INTEGER PRIMARY KEY,
    Cat_Id INTEGER,
    Template TEXT,
    Name TEXT,
    Icon INTEGER,
    IconPath TEXT
);

CREATE TABLE Template (
    Id TEXT,
    Name TEXT,
    Icon INTEGER,
    IconPath TEXT
);

CREATE TABLE TemplateData (
    id INTEGER,
    Template_Id TEXT,
    FieldOrder INTEGER,
    Name TEXT,
    Type INTEGER
);

-- Lookups by owner: a card's values, a category's cards, a template's fields. Without
-- them every card load scans all values, which a wallet of thousands of cards feels.
CREATE INDEX CardData_Card ON CardData (Card_Id);
CREATE INDEX Card_Category ON Card (Cat_Id);
CREATE INDEX TemplateData_Template ON TemplateData (Template_Id);

CREATE TABLE MetaData (
    Name TEXT PRIMARY KEY,
    Value
);

-- Field types: 0 default, 1 upper case, 2 proper case, 3 password/PIN,
-- 4 web address, 5 email address, 6 phone number, 7 currency.

INSERT INTO Template (Id, Name, Icon, IconPath) VALUES
    ('{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 'Bank Account', 101, ''),
    ('{E351EDB7-95CD-4AB9-889C-25222494640A}', 'Credit Card', 104, ''),
    ('{85ACA293-897E-4532-B6F7-4412FCA507A8}', 'Web Login', 117, ''),
    ('{A28ECABA-D778-4BA0-A0D4-81D7070AED4E}', 'Email Account', 113, ''),
    ('{5D6FF676-2C83-4173-8196-E29974EA1379}', 'Membership', 111, ''),
    ('{B75240D2-D41A-441A-8062-315EDEC68FDE}', 'Insurance Policy', 153, ''),
    ('{C70719DD-C79E-4DAE-B915-54BC676C071D}', 'Software Licence', 189, ''),
    ('{35492681-622E-4B73-A227-DDE25F87A2BD}', 'Identity Document', 103, ''),
    ('{91FA2B1F-435B-42EF-94D0-1C4AA3C886CA}', 'Driver''s Licence', 112, ''),
    ('{D416D023-8F98-4793-978F-A7A5B546D02E}', 'Computer Login', 137, ''),
    ('{4532A6CC-AC37-465C-80AA-062E6063D050}', 'Wireless Network', 109, ''),
    ('{8FC76370-1B78-40FD-9C8C-94D7D4FE4BA2}', 'Frequent Flyer', 118, ''),
    ('{89AF31E4-89BF-4936-8F00-54D90395B30D}', 'Contact', 162, ''),
    ('{B0545945-1F1A-4AC7-A976-41C876D0A799}', 'Vehicle', 184, ''),
    ('{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}', 'Combination Lock', 108, '');

INSERT INTO TemplateData (id, Template_Id, FieldOrder, Name, Type) VALUES
    -- Bank Account
    (1, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 1, 'Bank', 2),
    (2, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 2, 'Account Holder', 2),
    (3, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 3, 'Account Number', 0),
    (4, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 4, 'Sort Code', 0),
    (5, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 5, 'IBAN', 1),
    (6, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 6, 'SWIFT/BIC', 1),
    (7, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 7, 'PIN', 3),
    (8, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 8, 'Online Banking', 4),
    (9, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 9, 'Telephone Banking', 6),
    (10, '{8E4C4CEA-3C9E-453B-9986-2CB5C541748D}', 10, 'Overdraft Limit', 7),
    -- Credit Card
    (1, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 1, 'Card Holder', 1),
    (2, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 2, 'Card Number', 0),
    (3, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 3, 'Valid From', 0),
    (4, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 4, 'Expiry Date', 0),
    (5, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 5, 'Security Code', 3),
    (6, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 6, 'PIN', 3),
    (7, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 7, 'Credit Limit', 7),
    (8, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 8, 'Issuer', 2),
    (9, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 9, 'Lost or Stolen', 6),
    (10, '{E351EDB7-95CD-4AB9-889C-25222494640A}', 10, 'Web Site', 4),
    -- Web Login
    (1, '{85ACA293-897E-4532-B6F7-4412FCA507A8}', 1, 'Web Site', 4),
    (2, '{85ACA293-897E-4532-B6F7-4412FCA507A8}', 2, 'User Name', 0),
    (3, '{85ACA293-897E-4532-B6F7-4412FCA507A8}', 3, 'Password', 3),
    (4, '{85ACA293-897E-4532-B6F7-4412FCA507A8}', 4, 'Email', 5),
    (5, '{85ACA293-897E-4532-B6F7-4412FCA507A8}', 5, 'Security Question', 0),
    (6, '{85ACA293-897E-4532-B6F7-4412FCA507A8}', 6, 'Security Answer', 3),
    -- Email Account
    (1, '{A28ECABA-D778-4BA0-A0D4-81D7070AED4E}', 1, 'Email Address', 5),
    (2, '{A28ECABA-D778-4BA0-A0D4-81D7070AED4E}', 2, 'User Name', 0),
    (3, '{A28ECABA-D778-4BA0-A0D4-81D7070AED4E}', 3, 'Password', 3),
    (4, '{A28ECABA-D778-4BA0-A0D4-81D7070AED4E}', 4, 'Incoming Server', 0),
    (5, '{A28ECABA-D778-4BA0-A0D4-81D7070AED4E}', 5, 'Outgoing Server', 0),
    (6, '{A28ECABA-D778-4BA0-A0D4-81D7070AED4E}', 6, 'Web Mail', 4),
    (7, '{A28ECABA-D778-4BA0-A0D4-81D7070AED4E}', 7, 'Support', 6),
    -- Membership
    (1, '{5D6FF676-2C83-4173-8196-E29974EA1379}', 1, 'Organisation', 2),
    (2, '{5D6FF676-2C83-4173-8196-E29974EA1379}', 2, 'Member Name', 2),
    (3, '{5D6FF676-2C83-4173-8196-E29974EA1379}', 3, 'Membership Number', 1),
    (4, '{5D6FF676-2C83-4173-8196-E29974EA1379}', 4, 'Password', 3),
    (5, '{5D6FF676-2C83-4173-8196-E29974EA1379}', 5, 'Renewal Date', 0),
    (6, '{5D6FF676-2C83-4173-8196-E29974EA1379}', 6, 'Annual Fee', 7),
    (7, '{5D6FF676-2C83-4173-8196-E29974EA1379}', 7, 'Web Site', 4),
    (8, '{5D6FF676-2C83-4173-8196-E29974EA1379}', 8, 'Telephone', 6),
    -- Insurance Policy
    (1, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 1, 'Insurer', 2),
    (2, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 2, 'Policy Type', 0),
    (3, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 3, 'Policy Number', 1),
    (4, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 4, 'Policy Holder', 2),
    (5, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 5, 'Premium', 7),
    (6, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 6, 'Renewal Date', 0),
    (7, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 7, 'Agent', 2),
    (8, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 8, 'Agent Telephone', 6),
    (9, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 9, 'Claims Line', 6),
    (10, '{B75240D2-D41A-441A-8062-315EDEC68FDE}', 10, 'Web Site', 4),
    -- Software Licence
    (1, '{C70719DD-C79E-4DAE-B915-54BC676C071D}', 1, 'Product', 0),
    (2, '{C70719DD-C79E-4DAE-B915-54BC676C071D}', 2, 'Version', 0),
    (3, '{C70719DD-C79E-4DAE-B915-54BC676C071D}', 3, 'Licence Key', 1),
    (4, '{C70719DD-C79E-4DAE-B915-54BC676C071D}', 4, 'Registered To', 2),
    (5, '{C70719DD-C79E-4DAE-B915-54BC676C071D}', 5, 'Registered Email', 5),
    (6, '{C70719DD-C79E-4DAE-B915-54BC676C071D}', 6, 'Purchase Date', 0),
    (7, '{C70719DD-C79E-4DAE-B915-54BC676C071D}', 7, 'Price', 7),
    (8, '{C70719DD-C79E-4DAE-B915-54BC676C071D}', 8, 'Download Page', 4),
    -- Identity Document
    (1, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 1, 'Document Type', 0),
    (2, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 2, 'Document Number', 1),
    (3, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 3, 'Full Name', 2),
    (4, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 4, 'Nationality', 2),
    (5, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 5, 'Date of Birth', 0),
    (6, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 6, 'Place of Birth', 2),
    (7, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 7, 'Issue Date', 0),
    (8, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 8, 'Expiry Date', 0),
    (9, '{35492681-622E-4B73-A227-DDE25F87A2BD}', 9, 'Issuing Authority', 0),
    -- Driver's Licence
    (1, '{91FA2B1F-435B-42EF-94D0-1C4AA3C886CA}', 1, 'Licence Number', 1),
    (2, '{91FA2B1F-435B-42EF-94D0-1C4AA3C886CA}', 2, 'Full Name', 2),
    (3, '{91FA2B1F-435B-42EF-94D0-1C4AA3C886CA}', 3, 'Categories', 1),
    (4, '{91FA2B1F-435B-42EF-94D0-1C4AA3C886CA}', 4, 'Issue Date', 0),
    (5, '{91FA2B1F-435B-42EF-94D0-1C4AA3C886CA}', 5, 'Expiry Date', 0),
    (6, '{91FA2B1F-435B-42EF-94D0-1C4AA3C886CA}', 6, 'Issuing Authority', 0),
    -- Computer Login
    (1, '{D416D023-8F98-4793-978F-A7A5B546D02E}', 1, 'Computer', 0),
    (2, '{D416D023-8F98-4793-978F-A7A5B546D02E}', 2, 'Domain', 1),
    (3, '{D416D023-8F98-4793-978F-A7A5B546D02E}', 3, 'User Name', 0),
    (4, '{D416D023-8F98-4793-978F-A7A5B546D02E}', 4, 'Password', 3),
    (5, '{D416D023-8F98-4793-978F-A7A5B546D02E}', 5, 'Remote Access', 4),
    -- Wireless Network
    (1, '{4532A6CC-AC37-465C-80AA-062E6063D050}', 1, 'Network Name', 0),
    (2, '{4532A6CC-AC37-465C-80AA-062E6063D050}', 2, 'Security', 1),
    (3, '{4532A6CC-AC37-465C-80AA-062E6063D050}', 3, 'Network Key', 3),
    (4, '{4532A6CC-AC37-465C-80AA-062E6063D050}', 4, 'Router Address', 4),
    (5, '{4532A6CC-AC37-465C-80AA-062E6063D050}', 5, 'Router User Name', 0),
    (6, '{4532A6CC-AC37-465C-80AA-062E6063D050}', 6, 'Router Password', 3),
    -- Frequent Flyer
    (1, '{8FC76370-1B78-40FD-9C8C-94D7D4FE4BA2}', 1, 'Airline', 2),
    (2, '{8FC76370-1B78-40FD-9C8C-94D7D4FE4BA2}', 2, 'Member Name', 2),
    (3, '{8FC76370-1B78-40FD-9C8C-94D7D4FE4BA2}', 3, 'Member Number', 1),
    (4, '{8FC76370-1B78-40FD-9C8C-94D7D4FE4BA2}', 4, 'PIN', 3),
    (5, '{8FC76370-1B78-40FD-9C8C-94D7D4FE4BA2}', 5, 'Status', 0),
    (6, '{8FC76370-1B78-40FD-9C8C-94D7D4FE4BA2}', 6, 'Web Site', 4),
    (7, '{8FC76370-1B78-40FD-9C8C-94D7D4FE4BA2}', 7, 'Service Desk', 6),
    -- Contact
    (1, '{89AF31E4-89BF-4936-8F00-54D90395B30D}', 1, 'Full Name', 2),
    (2, '{89AF31E4-89BF-4936-8F00-54D90395B30D}', 2, 'Company', 2),
    (3, '{89AF31E4-89BF-4936-8F00-54D90395B30D}', 3, 'Telephone', 6),
    (4, '{89AF31E4-89BF-4936-8F00-54D90395B30D}', 4, 'Mobile', 6),
    (5, '{89AF31E4-89BF-4936-8F00-54D90395B30D}', 5, 'Email', 5),
    (6, '{89AF31E4-89BF-4936-8F00-54D90395B30D}', 6, 'Web Site', 4),
    (7, '{89AF31E4-89BF-4936-8F00-54D90395B30D}', 7, 'Address', 0),
    -- Vehicle
    (1, '{B0545945-1F1A-4AC7-A976-41C876D0A799}', 1, 'Make and Model', 2),
    (2, '{B0545945-1F1A-4AC7-A976-41C876D0A799}', 2, 'Registration', 1),
    (3, '{B0545945-1F1A-4AC7-A976-41C876D0A799}', 3, 'Vehicle Identification Number', 1),
    (4, '{B0545945-1F1A-4AC7-A976-41C876D0A799}', 4, 'Purchase Date', 0),
    (5, '{B0545945-1F1A-4AC7-A976-41C876D0A799}', 5, 'Purchase Price', 7),
    (6, '{B0545945-1F1A-4AC7-A976-41C876D0A799}', 6, 'Radio Code', 3),
    (7, '{B0545945-1F1A-4AC7-A976-41C876D0A799}', 7, 'Breakdown Service', 6),
    -- Combination Lock
    (1, '{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}', 1, 'Lock', 0),
    (2, '{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}', 2, 'Location', 0),
    (3, '{2D0988CD-088B-4E1C-ABA9-75C5F3DD7C48}', 3, 'Combination', 3);

COMMIT;
